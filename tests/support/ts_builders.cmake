# The stream builders of the tests (sections and SI tables, EIT, PES and TS
# packets, teletext, DVB subtitles) need no GoogleTest: they form a library
# of their own, which the tools that make streams (tools/demo-mux) share with
# the tests. Included by tests/support and by those tools; whichever comes
# first defines the library.
set(TS_BUILDER_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/section_builder.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/si_table_builder.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/eit_builder.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/pes_builder.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ts_packetiser.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ts_reader.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/subtitle_mux.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/dvbsub_builder.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/teletext_builder.cpp")
if(NOT TARGET ts_builders)
    add_library(ts_builders STATIC ${TS_BUILDER_SOURCES})
    target_include_directories(ts_builders PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
endif()
