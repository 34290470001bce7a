# Demo programs on the toolkit for the terminal runs, each linked with the toolkit and the
# terminal backend, built into demos/ of the build directory (apart from the real programs).
foreach(name cp437demo movedemo windemo)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE tw twterm)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demos)
endforeach()
