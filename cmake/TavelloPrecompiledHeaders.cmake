# Precompiled headers for the clang test build (TAVELLO_PRECOMPILE_HEADERS).
#
# Most of the processor time of a compile in the user interface, the
# application shell and the tests is clang parsing the headers of Qt and of
# GoogleTest, again in every file. Here targets compiled with the same
# flags share one precompiled header of those headers: the first target of
# a set builds it, the others reuse it (REUSE_FROM), so that a test
# program of two files does not pay for a header of its own.
#
# A precompiled header is only used by compiles with exactly the flags it
# was built with: the targets of a set have the same compile definitions
# and options, their own and those that reach them through the targets they
# link (Qt's QT_*_LIB, GTEST_*), and the same kind (program or library, for
# the position-independent code). clang itself refuses a header built with
# other language or code options, or with another value of a macro.
#
# clang's precompiled headers are loaded lazily, so a header of many Qt
# classes costs a compile that uses few of them little. gcc's were tried
# and left out: a header of that size loaded as a whole in every compile,
# which cost as much as the parsing saved.
#
# ccache caches the compiles that use a precompiled header only when the
# header carries no time stamp (-fno-pch-timestamp) and the cache accepts
# that a header's macros and __TIME__ are hidden from it (the sloppiness
# set in CMakeLists.txt). A precompiled header names its build folder, so
# the compiles that use one hit the cache only from the same build folder
# (a rebuild, a fresh tree in the same place), not from another checkout's.

if(NOT COMMAND tavello_collect_targets)
    include("${CMAKE_CURRENT_LIST_DIR}/TavelloSharedLink.cmake")
endif()

# The headers of each part, chosen by how often the sources include them.
set(TAVELLO_PCH_QT_CORE
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile>
    <QFileInfo> <QList> <QLocale> <QMap> <QMetaObject> <QObject> <QPointer> <QSet> <QSettings>
    <QString> <QStringList> <QTemporaryDir> <QThread> <QTimer> <QUrl> <QVector> <QtGlobal>)
set(TAVELLO_PCH_QT_GUI
    <QBitmap> <QColor> <QCursor> <QFontMetrics> <QImage> <QKeyEvent> <QMouseEvent> <QPainter>
    <QPixmap> <QRegion> <QScreen> <QWindow>)
set(TAVELLO_PCH_QT_WIDGETS
    <QApplication> <QGridLayout> <QHBoxLayout> <QLabel> <QListWidget> <QProgressBar>
    <QPushButton> <QRadioButton> <QScrollBar> <QSpacerItem> <QVBoxLayout> <QWidget>)
set(TAVELLO_PCH_QT_TEST <QSignalSpy> <QTest>)
set(TAVELLO_PCH_GTEST <gtest/gtest.h>)
set(TAVELLO_PCH_GMOCK <gmock/gmock.h>)
# A set of targets with fewer C++ sources than this builds no header: the
# header costs about as much as the parsing of two sources.
set(TAVELLO_PCH_MIN_SOURCES 3)

# tavello_compile_closure(<out-var> <target>): the targets whose usage
# requirements reach the compiles of <target>: those it links, and what
# they pass on to their users (not what they only link).
function(tavello_compile_closure out target)
    get_target_property(pending ${target} LINK_LIBRARIES)
    if(NOT pending)
        set(pending "")
    endif()
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current MATCHES "^::@|^\\$<LINK_ONLY:" OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
        endif()
        get_target_property(passed ${current} INTERFACE_LINK_LIBRARIES)
        if(passed)
            list(APPEND pending ${passed})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# tavello_compile_key(<key-var> <headers-var> <target>): what the compiles
# of <target> are made of (its kind, its definitions and options and those
# of what it links), and the headers worth precompiling for them; empty
# headers when it uses neither Qt nor GoogleTest.
function(tavello_compile_key key_out headers_out target)
    get_target_property(type ${target} TYPE)
    set(key "${type}")
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES
                     POSITION_INDEPENDENT_CODE CXX_STANDARD CXX_EXTENSIONS)
        get_target_property(value ${target} ${property})
        string(APPEND key "|${property}=${value}")
    endforeach()
    tavello_compile_closure(linked ${target})
    set(definitions "")
    foreach(item IN LISTS linked)
        if(NOT TARGET ${item})
            # A library named by its file adds nothing to a compile; an
            # expression might.
            if(item MATCHES "\\$<")
                string(APPEND key "|${item}")
            endif()
            continue()
        endif()
        get_target_property(passed ${item} INTERFACE_COMPILE_DEFINITIONS)
        if(passed)
            list(APPEND definitions ${passed})
        endif()
        foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES
                         INTERFACE_POSITION_INDEPENDENT_CODE)
            get_target_property(value ${item} ${property})
            if(value)
                string(APPEND key "|${item}:${property}=${value}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES definitions)
    list(SORT definitions)
    string(APPEND key "|${definitions}")

    set(headers "")
    if("QT_CORE_LIB" IN_LIST definitions)
        list(APPEND headers ${TAVELLO_PCH_QT_CORE})
    endif()
    if("QT_GUI_LIB" IN_LIST definitions)
        list(APPEND headers ${TAVELLO_PCH_QT_GUI})
    endif()
    if("QT_WIDGETS_LIB" IN_LIST definitions)
        list(APPEND headers ${TAVELLO_PCH_QT_WIDGETS})
    endif()
    if("QT_TESTLIB_LIB" IN_LIST definitions)
        list(APPEND headers ${TAVELLO_PCH_QT_TEST})
    endif()
    if("GTest::gtest" IN_LIST linked OR "GTest::GTest" IN_LIST linked)
        list(APPEND headers ${TAVELLO_PCH_GTEST})
    endif()
    if("GTest::gmock" IN_LIST linked)
        list(APPEND headers ${TAVELLO_PCH_GMOCK})
    endif()
    set(${key_out} "${key}" PARENT_SCOPE)
    set(${headers_out} ${headers} PARENT_SCOPE)
endfunction()

# tavello_cxx_source_count(<out-var> <target>): how many C++ sources the
# target compiles (its moc file included); -1 when it compiles C too.
function(tavello_cxx_source_count out target)
    get_target_property(sources ${target} SOURCES)
    set(count 0)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.c$")
            set(${out} -1 PARENT_SCOPE)
            return()
        elseif(source MATCHES "\\.(cpp|cc|cxx)$")
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        math(EXPR count "${count} + 1")
    endif()
    set(${out} ${count} PARENT_SCOPE)
endfunction()

# tavello_pch_builder(<out-var> <targets>...): a target among <targets>
# that links none of the others, so that they can wait for its header
# without a cycle.
function(tavello_pch_builder out)
    foreach(candidate IN LISTS ARGN)
        set(pending ${candidate})
        set(seen "")
        set(independent TRUE)
        while(pending)
            list(POP_FRONT pending current)
            if(current IN_LIST seen OR NOT TARGET ${current})
                continue()
            endif()
            list(APPEND seen ${current})
            if(NOT current STREQUAL candidate AND current IN_LIST ARGN)
                set(independent FALSE)
                break()
            endif()
            tavello_link_items(items ${current} LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            list(APPEND pending ${items})
        endwhile()
        if(independent)
            set(${out} ${candidate} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No target of ${ARGN} can build their precompiled header")
endfunction()

# tavello_precompile_headers(): gives every set of targets of the same
# compile flags that uses Qt or GoogleTest one precompiled header.
function(tavello_precompile_headers)
    tavello_collect_targets(targets "${CMAKE_SOURCE_DIR}")
    set(keys "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        tavello_cxx_source_count(count ${target})
        if(count LESS 1)
            continue()
        endif()
        tavello_compile_key(key headers ${target})
        if(NOT headers)
            continue()
        endif()
        string(SHA1 id "${key}")
        if(NOT id IN_LIST keys)
            list(APPEND keys ${id})
            set(members_${id} "")
            set(sources_${id} 0)
            set(headers_${id} ${headers})
        endif()
        list(APPEND members_${id} ${target})
        math(EXPR sources_${id} "${sources_${id}} + ${count}")
    endforeach()

    set(header_count 0)
    set(user_count 0)
    foreach(id IN LISTS keys)
        if(sources_${id} LESS TAVELLO_PCH_MIN_SOURCES)
            continue()
        endif()
        tavello_pch_builder(builder ${members_${id}})
        list(REMOVE_ITEM members_${id} ${builder})
        set(headers ${headers_${id}})
        list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
        list(TRANSFORM headers APPEND ">")
        target_precompile_headers(${builder} PRIVATE ${headers})
        foreach(target IN ITEMS ${builder} ${members_${id}})
            target_compile_options(${target} PRIVATE
                "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
            if(NOT target STREQUAL builder)
                target_precompile_headers(${target} REUSE_FROM ${builder})
            endif()
            math(EXPR user_count "${user_count} + 1")
        endforeach()
        math(EXPR header_count "${header_count} + 1")
    endforeach()
    message(STATUS "Precompiled headers: ${header_count}, used by ${user_count} targets")
endfunction()
