# client_library(NAME MODULE_NAME DIRS...): one static library from every .cpp under the given
# folders (relative to the repository root). MODULE_NAME is the code-module name that the
# type registry records for the library's types.
function(client_library name module)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A library whose folders hold no code yet still links.
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${sources}" "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE ENGINE_MODULE_NAME="${module}")
endfunction()
