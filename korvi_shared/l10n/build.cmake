# The string table: texts/*.json compiled into C++ by a small generator built in the tree.
add_executable(korvi_s_table_gen ${CMAKE_CURRENT_LIST_DIR}/generator/s_table_gen.cc)
target_link_libraries(korvi_s_table_gen PRIVATE nlohmann_json::nlohmann_json)
set_target_properties(korvi_s_table_gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB KORVI_S_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/texts/*.json)
set(_s_gen_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/korvi_shared/l10n)
set(_s_gen_outputs ${_s_gen_dir}/s.h ${_s_gen_dir}/s_table_data.cpp ${_s_gen_dir}/s_qml.h ${_s_gen_dir}/s_qml.cpp)
add_custom_command(OUTPUT ${_s_gen_outputs}
  COMMAND korvi_s_table_gen ${_s_gen_dir} ${KORVI_S_TEXT_FILES}
  DEPENDS korvi_s_table_gen ${KORVI_S_TEXT_FILES}
  COMMENT "Generating the string table"
  VERBATIM)
set_source_files_properties(${_s_gen_dir}/s_qml.h PROPERTIES SKIP_AUTOMOC ON)
qt_wrap_cpp(_s_gen_moc ${_s_gen_dir}/s_qml.h)
target_sources(korvi_shared PRIVATE ${_s_gen_outputs} ${_s_gen_moc})
