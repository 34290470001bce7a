# Demo programs on the toolkit for the terminal runs: every tests/e2e/*demo.cpp becomes a
# program of that name in the build directory, linked with the toolkit and the terminal backend.
if(TARGET twterm)
  file(GLOB DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*demo.cpp)
  foreach(src ${DEMO_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE tw twterm)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
endif()
