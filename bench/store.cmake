varnel_add_bench(store_bench SOURCES store_bench.cpp LIBS varnel::store)
# Measured on the default dictionary the build writes.
if(TARGET varnel_dictionary)
  add_dependencies(store_bench varnel_dictionary)
endif()
