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
    overlay.cpp
    sign.cpp
    run_command.cpp
    starter.cpp
    cli.cpp
    corpus_capture.cpp)
list(TRANSFORM KIT_SOURCES PREPEND ${kit_source_dir}/)
# What counts as an archive inside an executable is the launcher's own rule,
# so the kit writes what the launcher reads.
get_filename_component(kit_launcher_dir ${kit_source_dir}/../launcher ABSOLUTE)
list(APPEND KIT_SOURCES ${kit_launcher_dir}/files/archive_rules.cpp
    ${kit_launcher_dir}/files/pe_rules.cpp
    ${kit_launcher_dir}/base/web_address.cpp)
set(KIT_INCLUDE_DIRS ${kit_source_dir} ${kit_source_dir}/../launcher/resources ${CONFIG_TABLE_DIR}
    ${kit_launcher_dir})
