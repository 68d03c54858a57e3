# The launcher's table of items and messages (launcher/base/config_items.txt)
# becomes config_ids.h, config_table.h and default_messages.rc in
# CONFIG_TABLE_DIR. Made at configure time; an edit of the table or of its
# script configures again.
get_filename_component(strix_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CONFIG_TABLE_DIR ${CMAKE_BINARY_DIR}/config_table)
execute_process(
    COMMAND ${Python3_EXECUTABLE} ${strix_root}/tools/config_table.py ${CONFIG_TABLE_DIR}
    RESULT_VARIABLE config_table_result)
if(NOT config_table_result EQUAL 0)
    message(FATAL_ERROR "tools/config_table.py could not read the table of items")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${strix_root}/launcher/base/config_items.txt ${strix_root}/tools/config_table.py)
