# Import any text into every user list, export it and import the export into
# a second store: the entries must come back.
varnel_add_fuzzer(store_import_fuzz SOURCES store_import_fuzz.cpp LIBS varnel::store)
# The entry rules on any key and value.
varnel_add_fuzzer(store_check_fuzz SOURCES store_check_fuzz.cpp LIBS varnel::store)
