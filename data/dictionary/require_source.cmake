# cmake -DFILE=path -DPACKAGE=name -P require_source.cmake: stops the build
# with a clear message when a dictionary source is missing.
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR
    "varnel: the dictionary source ${FILE} is missing. Install the Debian package "
    "${PACKAGE} (scripts/install-deps does), or point VARNEL_HUNSPELL_BN at another copy.")
endif()
