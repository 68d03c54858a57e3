# The kit's sources without its main, for the kit, the host tests and the
# fuzz targets. Sets KIT_SOURCES and KIT_INCLUDE_DIRS (the generated table
# of items included: cmake/config_table.cmake first).
get_filename_component(kit_source_dir ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
set(KIT_SOURCES
    bytes.cpp
    files.cpp
    ini.cpp
    pe_resources.cpp
    string_table.cpp
    dialog.cpp
    version_info.cpp
    images.cpp
    manifest.cpp
    config.cpp
    kit.cpp
    starter.cpp
    cli.cpp)
list(TRANSFORM KIT_SOURCES PREPEND ${kit_source_dir}/)
set(KIT_INCLUDE_DIRS ${kit_source_dir} ${kit_source_dir}/../launcher/resources ${CONFIG_TABLE_DIR})
