# The launcher's pure rules: files without windows.h, built into the
# launcher, the host tests and the fuzz targets alike. Paths under launcher/.
# A new pure file is added here only.
set(STRIX_PURE_SOURCES
    base/text.cpp
    base/web_address.cpp
    base/config_text.cpp
    base/exit_cleanups.cpp
    base/item_rules.cpp
    base/item_grammar.cpp
    base/outcome.cpp
    frame/end_rules.cpp
    frame/restart_rules.cpp
    files/path_rules.cpp
    files/pe_rules.cpp
    files/archive_rules.cpp
    jvm/version_rules.cpp
    jvm/modern_versions.cpp
    jvm/bound_rules.cpp
    jvm/home_rules.cpp
    process/command_rules.cpp
    process/options_rules.cpp
    process/instance_rules.cpp
    process/handover_rules.cpp
    process/argument_rules.cpp
    splash/comm_parser.cpp
    splash/scale_rules.cpp
    splash/image_rules.cpp)

# The list above as paths under the launcher folder given.
function(strix_pure_sources launcher_dir out)
    list(TRANSFORM STRIX_PURE_SOURCES PREPEND ${launcher_dir}/ OUTPUT_VARIABLE paths)
    set(${out} ${paths} PARENT_SCOPE)
endfunction()
