# The study guide benchmark drives the program's own code.
target_link_libraries(bench_app PRIVATE kovapp)
