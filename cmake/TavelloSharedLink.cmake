# The test build's programs link shared libraries of the modules instead of
# the modules' static libraries. Under the sanitizers, with debug
# information, each static link copied most of the modules into the program
# again: a few hundred large links and a build tree of about 19 GB. Now each
# module is linked once, into the shared library tavello_<module>, from the
# objects of its static library (nothing is compiled twice), and a program's
# link holds only its own objects and its test rigs.
#
# One shared library a module, not one of them all: a program loads only
# the modules it links, and with them only the system libraries those need.
# Every test case is a process of its own, and under the sanitizers a
# process pays at its start for every library it loads (their relocations,
# the sanitizers' records of their globals) and at its exit for the leak
# scan of their data: a test of a few text functions that loaded the
# decoders' and the web view's hundred and fifty libraries spent three
# times the processor time of one that loads the seventy it needs.
#
# A program stays static when its link redirects a function with the
# linker's --wrap (its own option or one that a library it links passes
# on): --wrap rewrites only the references inside the link itself, and the
# modules' own calls of the wrapped function, which such tests redirect,
# lie inside the shared libraries. The program for users,
# tavello-tv-player, stays static too: the tests run it as it ships.
#
# The shared libraries come first on a program's link line: every symbol of
# the modules is then defined when the linker reaches the static libraries,
# which still follow through the targets' link interfaces, so that no
# archive member is copied in beside them. A function that a program
# defines itself (the fuzz replays' stand-ins for the tasks they leave out)
# takes the place of the module's one, also for the calls inside the
# libraries, as it did when the module's member was left out of the static
# link.

set(TAVELLO_STATIC_PROGRAMS tavello-tv-player)

# tavello_collect_targets(<out-var> <folder>): the targets defined in a
# folder and every folder below it.
function(tavello_collect_targets out folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        tavello_collect_targets(below "${subfolder}")
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tavello_link_items(<out-var> <target> <property>...): the items of a
# target's link properties as written, a link-only item as its library
# (markers of the folder a link was written in left out).
function(tavello_link_items out target)
    set(items "")
    foreach(property IN LISTS ARGN)
        get_target_property(found ${target} ${property})
        if(found)
            list(APPEND items ${found})
        endif()
    endforeach()
    list(FILTER items EXCLUDE REGEX "^::@")
    list(TRANSFORM items REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    list(REMOVE_DUPLICATES items)
    set(${out} ${items} PARENT_SCOPE)
endfunction()

# tavello_modules_list(<out-var>): the libraries of the modules (and the
# tools' libraries), not the tests' own.
function(tavello_modules_list out)
    get_property(libraries GLOBAL PROPERTY TAVELLO_LIBRARIES)
    set(modules "")
    foreach(library IN LISTS libraries)
        get_target_property(folder ${library} SOURCE_DIR)
        string(FIND "${folder}/" "${CMAKE_SOURCE_DIR}/tests/" at)
        if(NOT at EQUAL 0)
            list(APPEND modules ${library})
        endif()
    endforeach()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# tavello_link_closure(<wraps-var> <modules-var> <target>): whether the link
# of <target> passes --wrap, itself or through a library it links, and the
# modules it links, nearest first.
function(tavello_link_closure wraps_out modules_out target)
    tavello_modules_list(modules)
    set(pending ${target})
    set(seen "")
    set(wraps FALSE)
    set(linked "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current IN_LIST modules)
            list(APPEND linked ${current})
        endif()
        foreach(property LINK_OPTIONS INTERFACE_LINK_OPTIONS)
            get_target_property(options ${current} ${property})
            if(options MATCHES "--wrap")
                set(wraps TRUE)
            endif()
        endforeach()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
        endif()
        tavello_link_items(items ${current} LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        list(APPEND pending ${items})
    endwhile()
    set(${wraps_out} ${wraps} PARENT_SCOPE)
    set(${modules_out} ${linked} PARENT_SCOPE)
endfunction()

# tavello_link_programs_shared(): builds a shared library of each module and
# links every program of the build to those of the modules it links, but
# for the static ones above.
# See docs/decisions/0020-test-build-clang-shared-modules.md.
function(tavello_link_programs_shared)
    tavello_modules_list(modules)
    foreach(module IN LISTS modules)
        add_library(${module}_shared SHARED)
        set_target_properties(${module}_shared PROPERTIES OUTPUT_NAME tavello_${module})
        target_sources(${module}_shared PRIVATE $<TARGET_OBJECTS:${module}>)
        # A module's calls into the modules it builds on are bound when a
        # program loads them all; the library itself names only what lies
        # outside the modules.
        tavello_link_items(outside ${module} LINK_LIBRARIES)
        list(REMOVE_ITEM outside ${modules})
        target_link_libraries(${module}_shared PRIVATE ${outside})
    endforeach()

    tavello_collect_targets(targets "${CMAKE_SOURCE_DIR}")
    set(linked 0)
    set(static "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE" OR target IN_LIST TAVELLO_STATIC_PROGRAMS)
            continue()
        endif()
        tavello_link_closure(wraps uses_modules ${target})
        if(NOT uses_modules)
            continue()
        elseif(wraps)
            list(APPEND static ${target})
            continue()
        endif()
        list(TRANSFORM uses_modules APPEND _shared)
        get_target_property(items ${target} LINK_LIBRARIES)
        if(NOT items)
            set(items "")
        endif()
        set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${uses_modules} ${items})
        math(EXPR linked "${linked} + 1")
    endforeach()
    list(LENGTH static static_count)
    message(STATUS "Programs linked to the modules' shared libraries: ${linked}; "
                   "static (--wrap): ${static_count}")
endfunction()
