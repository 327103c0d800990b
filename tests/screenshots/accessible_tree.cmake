# The picture cases again, walking each screen's accessibility tree instead of drawing it: part of
# the test command, so a control without a name or a role fails it.
if(QUORVEL_TEST_AREAS AND NOT "accessible-tree" IN_LIST QUORVEL_TEST_AREAS)
  return()
endif()
add_executable(test_accessible-tree ${QUORVEL_SCREENSHOT_SOURCES} widgets/kit_page.cpp widgets/frame/frame_demo.cpp
  support/test_main.cpp services/planning_fixtures.cpp)
target_compile_definitions(test_accessible-tree PRIVATE QUORVEL_TEST_UPDATE_CHILD=1 QUORVEL_ACCESSIBLE_TREE=1)
target_link_libraries(test_accessible-tree PRIVATE quorvel_test_support)
quorvel_link_application(test_accessible-tree)
quorvel_test_code(test_accessible-tree)
set_target_properties(test_accessible-tree PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
add_dependencies(test_accessible-tree bundle_assets)
quorvel_gtest_suites(test_accessible-tree LABEL accessible-tree TIMEOUT 300 ENVIRONMENT ${QUORVEL_TEST_ENV})
