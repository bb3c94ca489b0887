# Fills the application folder (TAVELLO_APP_DIR, where the program lies)
# with every file the program loads from beside itself:
#   Resources/skin/*.qss            the four style sheets
#   Resources/skin/image/, ChannelLogo/   drawn by skingen
#   Resources/html/, Resources/html-de/   the help pages, with the web host filled in
#   Language/kvplayer_{de,en}.qm    compiled from Language/*.ts
#   Fonts/                          Open Sans and Carlito with their licences
# The target app_assets stands for all of it. The window icon is compiled
# into the object library window_icon as ":/Resources/playerlogo.ico".
find_package(Qt5 COMPONENTS LinguistTools REQUIRED)

set(TAVELLO_OPEN_SANS_DIR "/usr/share/fonts/truetype/open-sans"
    CACHE PATH "Folder of the Open Sans font files (fonts-open-sans)")
set(TAVELLO_CARLITO_DIR "/usr/share/fonts/truetype/crosextra"
    CACHE PATH "Folder of the Carlito font files (fonts-crosextra-carlito)")

set(app_dir "${TAVELLO_APP_DIR}")
set(logo_table "${CMAKE_SOURCE_DIR}/app/tables/channel_logo_table.tsv")

function(tavello_copy_asset source destination)
    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "${source} is missing: run tools/install-deps")
    endif()
    configure_file("${source}" "${destination}" COPYONLY)
endfunction()

# Fonts: the six Open Sans files under the names the program registers,
# the four Carlito files, and both licences.
foreach(style Italic LightItalic Light Regular SemiboldItalic Semibold)
    tavello_copy_asset("${TAVELLO_OPEN_SANS_DIR}/OpenSans-${style}.ttf"
                       "${app_dir}/Fonts/OpenSans-${style}-webfont.ttf")
endforeach()
foreach(style Regular Bold Italic BoldItalic)
    tavello_copy_asset("${TAVELLO_CARLITO_DIR}/Carlito-${style}.ttf"
                       "${app_dir}/Fonts/Carlito-${style}.ttf")
endforeach()
tavello_copy_asset("/usr/share/doc/fonts-open-sans/copyright" "${app_dir}/Fonts/OpenSans-copyright")
tavello_copy_asset("/usr/share/doc/fonts-crosextra-carlito/copyright"
                   "${app_dir}/Fonts/Carlito-copyright")

# Style sheets.
foreach(sheet colorStyle fontStyle iconStyle layoutStyle)
    tavello_copy_asset("${CMAKE_SOURCE_DIR}/Resources/skin/${sheet}.qss"
                       "${app_dir}/Resources/skin/${sheet}.qss")
endforeach()

# Help pages: English under html/, German under html-de/, one style sheet
# for both; links to the service's web site name TAVELLO_WEB_HOST.
foreach(language html html-de)
    foreach(page index.html faq.html)
        configure_file("${CMAKE_SOURCE_DIR}/Resources/${language}/${page}"
                       "${app_dir}/Resources/${language}/${page}" @ONLY)
    endforeach()
endforeach()
tavello_copy_asset("${CMAKE_SOURCE_DIR}/Resources/html/help.css"
                   "${app_dir}/Resources/html/help.css")

# Translations, compiled by lrelease; the .ts files are never rewritten.
set(ts_files "${CMAKE_SOURCE_DIR}/Language/kvplayer_de.ts"
             "${CMAKE_SOURCE_DIR}/Language/kvplayer_en.ts")
set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION "${app_dir}/Language")
qt5_add_translation(qm_files ${ts_files})

# Pictures, drawn by skingen whenever it or its inputs change.
set(skin_stamp "${CMAKE_CURRENT_BINARY_DIR}/skin-pictures.stamp")
set(window_icon_file "${CMAKE_CURRENT_BINARY_DIR}/playerlogo.ico")
add_custom_command(
    OUTPUT "${skin_stamp}" "${window_icon_file}"
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
            "$<TARGET_FILE:skingen>" --out "${app_dir}" --table "${logo_table}"
            --fonts "${TAVELLO_OPEN_SANS_DIR}" --icon "${window_icon_file}"
            --stamp "${skin_stamp}"
    DEPENDS skingen "${logo_table}"
            "${TAVELLO_OPEN_SANS_DIR}/OpenSans-Semibold.ttf"
            "${TAVELLO_OPEN_SANS_DIR}/OpenSans-Regular.ttf"
    COMMENT "Drawing the skin pictures"
    VERBATIM)

add_custom_target(app_assets ALL DEPENDS "${skin_stamp}" ${qm_files})

# The window icon as a compiled-in resource.
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/playerlogo.qrc" CONTENT
     "<RCC><qresource prefix=\"/\"><file alias=\"Resources/playerlogo.ico\">playerlogo.ico</file></qresource></RCC>\n")
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/qrc_playerlogo.cpp"
    COMMAND Qt5::rcc --name playerlogo -o qrc_playerlogo.cpp playerlogo.qrc
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/playerlogo.qrc" "${window_icon_file}"
    COMMENT "Compiling the window icon resource"
    VERBATIM)
add_library(window_icon OBJECT "${CMAKE_CURRENT_BINARY_DIR}/qrc_playerlogo.cpp")
target_link_libraries(window_icon PUBLIC Qt5::Core)
