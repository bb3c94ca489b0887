# Checks the program's libraries against the layer order of
# cmake/TavelloLayers.cmake, on a tree configured here without tests:
#  - the target graph that cmake --graphviz writes has no cycle, and each
#    library links only libraries of lower layers (stand-ins: only the
#    bottom layers; nothing but programs links a stand-in or a program's
#    start);
#  - every library of the layered folders has its place in the order;
#  - no library has the folder of a library of its own or a higher layer,
#    or of a stand-in, on its include path, and no file of a layered
#    library includes by a path that climbs out of its folder ("../");
#  - no program that links the receiver names an archive twice;
#  - no library has another one's private headers on its include path or
#    includes them by a path relative to its own folder, and a file compiled
#    as one of si/ cannot include a private header of stick/link (while a
#    public one compiles) nor define a function no header declared.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DC_COMPILER=... -DCXX_COMPILER=... -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

include("${SOURCE_DIR}/cmake/TavelloLayers.cmake")

set(failures "")
function(fail)
    string(JOIN "" text ${ARGV})
    set(failures "${failures}  ${text}\n" PARENT_SCOPE)
endfunction()

# --- A tree of the program alone, its target graph and its code model. ---
set(tree "${WORK_DIR}/tree")
set(dot "${WORK_DIR}/targets.dot")
file(MAKE_DIRECTORY "${tree}/.cmake/api/v1/query")
file(TOUCH "${tree}/.cmake/api/v1/query/codemodel-v2")
file(WRITE "${tree}/CMakeGraphVizOptions.cmake"
     "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
file(REMOVE "${dot}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${tree}" -G "${GENERATOR}"
            "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
            "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DTAVELLO_BUILD_TESTS=OFF
            -DTAVELLO_BUILD_BENCH=OFF -DTAVELLO_BUILD_FUZZ=OFF -DTAVELLO_SANITIZE=OFF
            "--graphviz=${dot}"
    RESULT_VARIABLE configured
    OUTPUT_VARIABLE configureOutput
    ERROR_VARIABLE configureOutput)
if(NOT configured EQUAL 0 OR NOT EXISTS "${dot}")
    message(FATAL_ERROR "configuring the program's tree failed:\n${configureOutput}")
endif()

# The code model: every target's name, type, folder, include folders,
# sources and link line.
file(GLOB indexFiles "${tree}/.cmake/api/v1/reply/index-*.json")
list(SORT indexFiles)
list(GET indexFiles -1 indexFile)
file(READ "${indexFile}" index)
string(JSON codemodelFile GET "${index}" reply codemodel-v2 jsonFile)
file(READ "${tree}/.cmake/api/v1/reply/${codemodelFile}" codemodel)
string(JSON targetCount LENGTH "${codemodel}" configurations 0 targets)
set(projectTargets "")
set(executables "")
math(EXPR lastTarget "${targetCount} - 1")
foreach(i RANGE ${lastTarget})
    string(JSON name GET "${codemodel}" configurations 0 targets ${i} name)
    string(JSON targetFile GET "${codemodel}" configurations 0 targets ${i} jsonFile)
    file(READ "${tree}/.cmake/api/v1/reply/${targetFile}" target)
    string(JSON type GET "${target}" type)
    string(JSON folder GET "${target}" paths source)
    list(APPEND projectTargets "${name}")
    set(type_${name} "${type}")
    set(folder_${name} "${folder}")
    set(json_${name} "${target}")
    if(type STREQUAL "EXECUTABLE")
        list(APPEND executables "${name}")
    endif()
endforeach()

# --- Layers. ---
set(layer 0)
foreach(members IN LISTS TAVELLO_LAYERS)
    if(members STREQUAL TAVELLO_STANDINS_TOP_LAYER)
        set(standinsTop ${layer})
    endif()
    set(layerName_${layer} "${members}")
    string(REPLACE " " ";" members "${members}")
    foreach(library IN LISTS members)
        set(layer_${library} ${layer})
    endforeach()
    math(EXPR layer "${layer} + 1")
endforeach()
if(NOT DEFINED standinsTop)
    message(FATAL_ERROR "the stand-ins' top layer is none of TAVELLO_LAYERS")
endif()
foreach(standin IN LISTS TAVELLO_STANDINS)
    set(standin_${standin} TRUE)
endforeach()
foreach(start IN LISTS TAVELLO_PROGRAM_STARTS)
    set(programStart_${start} TRUE)
endforeach()

foreach(name IN LISTS projectTargets)
    if(NOT type_${name} MATCHES "_LIBRARY$" OR DEFINED layer_${name} OR standin_${name}
       OR programStart_${name})
        continue()
    endif()
    foreach(layered IN LISTS TAVELLO_LAYERED_FOLDERS)
        if(folder_${name} STREQUAL layered OR folder_${name} MATCHES "^${layered}/")
            fail("${name} (${folder_${name}}) has no place in the layer order")
        endif()
    endforeach()
endforeach()

# --- The target graph. ---
file(STRINGS "${dot}" dotLines)
set(nodes "")
set(edges "")
foreach(line IN LISTS dotLines)
    if(line MATCHES "^ *\"(node[0-9]+)\" \\[ label = \"([^\"]+)\"")
        set(nameOf_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
        list(APPEND nodes "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^ *\"(node[0-9]+)\" -> \"(node[0-9]+)\"")
        set(from "${nameOf_${CMAKE_MATCH_1}}")
        set(to "${nameOf_${CMAKE_MATCH_2}}")
        list(APPEND edges "${from}>${to}")
        list(APPEND out_${from} "${to}")
        list(APPEND in_${to} "${from}")
    endif()
endforeach()
if(NOT edges)
    message(FATAL_ERROR "${dot} holds no links")
endif()

foreach(edge IN LISTS edges)
    string(REPLACE ">" ";" ends "${edge}")
    list(GET ends 0 from)
    list(GET ends 1 to)
    list(FIND projectTargets "${to}" ownTarget)
    if(type_${to} STREQUAL "EXECUTABLE")
        continue() # a tool the build runs, not a link
    endif()
    if(programStart_${to} AND NOT type_${from} STREQUAL "EXECUTABLE")
        fail("${from} links ${to}, a program's start, which only programs link")
    endif()
    if(DEFINED layer_${from})
        if(DEFINED layer_${to})
            if(NOT layer_${to} LESS layer_${from})
                fail("${from} (layer ${layer_${from}}) links ${to} (layer ${layer_${to}}), "
                     "which is not below it")
            endif()
        elseif(ownTarget GREATER -1)
            fail("${from} (layer ${layer_${from}}) links ${to}, which is no layer below it")
        endif()
    elseif(standin_${from} AND ownTarget GREATER -1)
        if(NOT DEFINED layer_${to} OR layer_${to} GREATER standinsTop)
            fail("the stand-in ${from} links ${to}: stand-ins build only on "
                 "${layerName_${standinsTop}} and the layers below")
        endif()
    endif()
endforeach()

# Targets that link nothing left, or that nothing left links, are on no
# cycle; what remains once there are none of them is.
function(links_any_of neighbours left result)
    set(${result} FALSE PARENT_SCOPE)
    foreach(neighbour IN LISTS neighbours)
        list(FIND left "${neighbour}" found)
        if(found GREATER -1)
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

list(REMOVE_DUPLICATES nodes)
set(left ${nodes})
set(removedSome TRUE)
while(removedSome)
    set(removedSome FALSE)
    foreach(node IN LISTS left)
        links_any_of("${out_${node}}" "${left}" linksOut)
        links_any_of("${in_${node}}" "${left}" linkedIn)
        if(NOT linksOut OR NOT linkedIn)
            list(REMOVE_ITEM left "${node}")
            set(removedSome TRUE)
        endif()
    endforeach()
endwhile()
if(left)
    string(REPLACE ";" ", " cycle "${left}")
    fail("the links of these targets form a cycle: ${cycle}")
endif()

# --- Archives on the link line of the programs that link the receiver. ---
foreach(program IN LISTS executables)
    string(JSON fragments ERROR_VARIABLE noLink GET "${json_${program}}" link commandFragments)
    if(noLink)
        continue()
    endif()
    string(JSON count LENGTH "${fragments}")
    set(archives "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON role GET "${fragments}" ${i} role)
        string(JSON fragment GET "${fragments}" ${i} fragment)
        if(role STREQUAL "libraries" AND fragment MATCHES "\\.a$")
            list(APPEND archives "${fragment}")
        endif()
    endforeach()
    if(NOT archives MATCHES "(^|;)receiver/libreceiver\\.a(;|$)")
        continue()
    endif()
    set(seen "")
    set(twice "")
    foreach(archive IN LISTS archives)
        list(FIND seen "${archive}" found)
        if(found GREATER -1)
            list(APPEND twice "${archive}")
        endif()
        list(APPEND seen "${archive}")
    endforeach()
    if(twice)
        list(REMOVE_DUPLICATES twice)
        string(REPLACE ";" ", " twice "${twice}")
        fail("${program} links the receiver with these archives twice: ${twice}")
    endif()
endforeach()

# Whether path is folder or lies below it.
function(is_within path folder result)
    string(FIND "${path}/" "${folder}/" position)
    if(position EQUAL 0)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The folders of a target's sources (those in the source tree) and its
# include path (that of its compile groups).
function(read_folders name)
    set(target "${json_${name}}")
    set(sourceFolders "")
    string(JSON sourceCount ERROR_VARIABLE noSources LENGTH "${target}" sources)
    if(noSources)
        set(sourceCount 0)
    endif()
    math(EXPR last "${sourceCount} - 1")
    foreach(i RANGE ${last})
        if(i LESS 0)
            break()
        endif()
        string(JSON path GET "${target}" sources ${i} path)
        if(NOT IS_ABSOLUTE "${path}")
            get_filename_component(folder "${SOURCE_DIR}/${path}" DIRECTORY)
            list(APPEND sourceFolders "${folder}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES sourceFolders)
    set(includes "")
    string(JSON groupCount ERROR_VARIABLE noGroups LENGTH "${target}" compileGroups)
    if(noGroups)
        set(groupCount 0)
    endif()
    math(EXPR lastGroup "${groupCount} - 1")
    foreach(g RANGE ${lastGroup})
        if(g LESS 0)
            break()
        endif()
        string(JSON includeCount ERROR_VARIABLE noIncludes LENGTH "${target}" compileGroups ${g}
               includes)
        if(noIncludes)
            continue()
        endif()
        math(EXPR last "${includeCount} - 1")
        foreach(i RANGE ${last})
            string(JSON path GET "${target}" compileGroups ${g} includes ${i} path)
            list(APPEND includes "${path}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES includes)
    set(sourceFolders_${name} "${sourceFolders}" PARENT_SCOPE)
    set(includePath_${name} "${includes}" PARENT_SCOPE)
endfunction()

# Fails for every file (.h, .c, .cpp) of folder with an include whose quoted
# path begins with the regular expression start.
function(fail_on_includes folder start what)
    file(GLOB files "${folder}/*.h" "${folder}/*.c" "${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^ *# *include *\"${start}")
        if(lines)
            fail("${file} ${what}: ${lines}")
        endif()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# --- Include paths along the layers. ---
# A library's folders that its users see: its public headers' folder (its
# include/ or the folder itself) and the folder of its generated form
# headers in the tree.
set(layered "")
foreach(name IN LISTS projectTargets)
    if(NOT type_${name} MATCHES "_LIBRARY$"
       OR NOT (DEFINED layer_${name} OR standin_${name}))
        continue()
    endif()
    list(APPEND layered "${name}")
    set(publicRoot_${name} "${SOURCE_DIR}/${folder_${name}}")
    if(EXISTS "${SOURCE_DIR}/${folder_${name}}/include")
        set(publicRoot_${name} "${SOURCE_DIR}/${folder_${name}}/include")
    endif()
    set(formsRoot_${name} "${tree}/${folder_${name}}/${name}_autogen/include")
    read_folders("${name}")
endforeach()

foreach(user IN LISTS layered)
    if(NOT DEFINED layer_${user})
        continue()
    endif()
    foreach(owner IN LISTS layered)
        if(owner STREQUAL user OR publicRoot_${owner} STREQUAL publicRoot_${user})
            continue()
        endif()
        if(DEFINED layer_${owner} AND layer_${owner} LESS layer_${user})
            continue()
        endif()
        foreach(root IN ITEMS "${publicRoot_${owner}}" "${formsRoot_${owner}}")
            list(FIND includePath_${user} "${root}" found)
            if(found GREATER -1)
                fail("${user} (layer ${layer_${user}}) has the headers of ${owner}, which is "
                     "not below it, on its include path: ${root}")
            endif()
        endforeach()
    endforeach()
    foreach(folder IN LISTS sourceFolders_${user})
        fail_on_includes("${folder}" "\\.\\./" "(${user}) includes by a path out of its folder")
    endforeach()
endforeach()

# --- Private headers. ---

# A module's private folders are those of its sources (read_folders above).
set(modules "")
foreach(name IN LISTS projectTargets)
    if(NOT DEFINED layer_${name} OR NOT type_${name} STREQUAL "STATIC_LIBRARY"
       OR NOT EXISTS "${SOURCE_DIR}/${folder_${name}}/include")
        continue()
    endif()
    list(APPEND modules "${name}")
endforeach()

foreach(user IN LISTS modules)
    foreach(owner IN LISTS modules)
        if(user STREQUAL owner)
            continue()
        endif()
        foreach(private IN LISTS sourceFolders_${owner})
            foreach(include IN LISTS includePath_${user})
                is_within("${private}" "${include}" reachable)
                if(reachable)
                    fail("${user} has the private headers of ${owner} (${private}) on its "
                         "include path through ${include}")
                endif()
            endforeach()
            # A folder of the user that holds the owner's folder: no file of
            # the user may include into it by a relative path.
            foreach(own IN LISTS sourceFolders_${user})
                is_within("${private}" "${own}" inside)
                if(NOT inside OR private STREQUAL own)
                    continue()
                endif()
                file(RELATIVE_PATH relative "${own}" "${private}")
                fail_on_includes("${own}" "${relative}/" "includes a private header of ${owner}")
            endforeach()
        endforeach()
    endforeach()
endforeach()

# The compiler's word on it: a file compiled as one of si/ includes a private
# header of stick/link by its bare name and by its module path; a public
# header of stick/link compiles; a function defined without a declaration
# (a prototype that drifted from its header) does not.
function(compile_as library source result)
    set(target "${json_${library}}")
    set(command "${CXX_COMPILER}")
    string(JSON count LENGTH "${target}" compileGroups 0 compileCommandFragments)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON fragment GET "${target}" compileGroups 0 compileCommandFragments ${i}
               fragment)
        separate_arguments(flags UNIX_COMMAND "${fragment}")
        list(APPEND command ${flags})
    endforeach()
    string(JSON standard ERROR_VARIABLE noStandard GET "${target}" compileGroups 0
           languageStandard standard)
    if(NOT noStandard)
        list(APPEND command "-std=c++${standard}")
    endif()
    string(JSON count ERROR_VARIABLE noDefines LENGTH "${target}" compileGroups 0 defines)
    if(NOT noDefines)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON define GET "${target}" compileGroups 0 defines ${i} define)
            list(APPEND command "-D${define}")
        endforeach()
    endif()
    foreach(include IN LISTS includePath_${library})
        list(APPEND command "-I${include}")
    endforeach()
    execute_process(COMMAND ${command} -fsyntax-only "${source}"
                    RESULT_VARIABLE compiled OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${result} "${compiled}" PARENT_SCOPE)
    set(${result}_output "${output}" PARENT_SCOPE)
endfunction()

file(GLOB linkPrivate "${SOURCE_DIR}/Src/modules/stick/link/*.h")
file(GLOB linkPublic "${SOURCE_DIR}/Src/modules/stick/link/include/stick/link/*.h")
if(NOT linkPrivate OR NOT linkPublic OR NOT json_si)
    fail("no private and public header of stick/link, or no si library, to probe with")
else()
    list(GET linkPrivate 0 private)
    list(GET linkPublic 0 public)
    get_filename_component(private "${private}" NAME)
    get_filename_component(public "${public}" NAME)
    set(probes
        "bare|#include \"${private}\"|fails|${private}"
        "path|#include \"stick/link/${private}\"|fails|${private}"
        "public|#include \"stick/link/${public}\"|compiles|"
        "undeclared|extern \"C\" void Probe_Undeclared(void) {}|fails|Probe_Undeclared")
    foreach(probe IN LISTS probes)
        string(REPLACE "|" ";" probe "${probe}")
        list(GET probe 0 kind)
        list(GET probe 1 line)
        list(GET probe 2 expected)
        list(GET probe 3 reason)
        set(source "${WORK_DIR}/si_probe_${kind}.cpp")
        file(WRITE "${source}" "${line}\n")
        compile_as(si "${source}" compiled)
        if(expected STREQUAL "fails" AND compiled EQUAL 0)
            fail("a file of si compiles with ${line}")
        elseif(expected STREQUAL "fails" AND NOT compiled_output MATCHES "${reason}")
            fail("a file of si with ${line} failed for another reason:\n${compiled_output}")
        elseif(expected STREQUAL "compiles" AND NOT compiled EQUAL 0)
            fail("a file of si does not compile with ${line}:\n${compiled_output}")
        endif()
    endforeach()
endif()

if(failures)
    message(FATAL_ERROR "The libraries break their layers:\n${failures}")
endif()
list(LENGTH edges edgeCount)
message(STATUS "layers kept: ${edgeCount} links checked")
