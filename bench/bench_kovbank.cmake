# The kovbank benchmark runs on the bank library.
target_link_libraries(bench_kovbank PRIVATE kovbanklib)
