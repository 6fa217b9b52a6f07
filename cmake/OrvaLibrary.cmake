# One static library per subsystem folder, made of every source file in it (less those named after
# EXCLUDE), so that adding a file needs no edit of the build.
function(orva_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_file ${ARG_EXCLUDE})
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder whose code is still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per tests/ subfolder, every source file in it, registered with CTest.
function(orva_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} ${PROJECT_SOURCE_DIR}/tests/support/MessageBoxGuard.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/CStringPrinter.cpp)
  if("orva_test_driver" IN_LIST ARG_DEPS)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/DriverGuard.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} orva_platform GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVA_DIST_DIR="${ORVA_DIST_DIR}")
  # A test that hangs fails after ten minutes rather than CTest's default of 25. The program's name is the
  # tests' label (ctest -L test_window).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600
                       LABELS ${name})
endfunction()

# Reference libraries that tests and benchmarks compare the project's own matrices against; they never
# enter the program.
function(orva_reference_libraries target)
  find_package(Eigen3 REQUIRED NO_MODULE)
  find_path(ORVA_SUITESPARSE_INCLUDE umfpack.h PATH_SUFFIXES suitesparse REQUIRED)
  find_library(ORVA_UMFPACK umfpack REQUIRED)
  find_library(ORVA_CHOLMOD cholmod REQUIRED)
  find_library(ORVA_SUITESPARSECONFIG suitesparseconfig REQUIRED)
  target_include_directories(${target} PRIVATE ${ORVA_SUITESPARSE_INCLUDE})
  target_link_libraries(${target} PRIVATE Eigen3::Eigen ${ORVA_UMFPACK} ${ORVA_CHOLMOD} ${ORVA_SUITESPARSECONFIG})
endfunction()
