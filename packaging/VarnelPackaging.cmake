# Debian packages through CPack's DEB generator, one package per install
# component (scripts/package builds them into build/packages):
#   varnel         cli      the varnel command
#   varnel-data    data     the default dictionary (architecture all)
#   ibus-varnel    ibus     the IBus engine
#   fcitx5-varnel  fcitx5   the Fcitx5 addon
#   libvarnel-dev  dev      the static libraries, header, CMake package, varnel.pc
# Each carries the Debian copyright file and changelog, installed only for
# packages (EXCLUDE_FROM_ALL), never by a plain `cmake --install`.

set(VARNEL_PACKAGE_MAINTAINER "Varnel developers <varnel@packages.invalid>" CACHE STRING
  "Maintainer field of the Debian packages")

set(components cli data dev)
set(cli_package varnel)
set(data_package varnel-data)
set(dev_package libvarnel-dev)
if(TARGET varnel_ibus)
  list(APPEND components ibus)
  set(ibus_package ibus-varnel)
endif()
if(TARGET varnel_fcitx5)
  list(APPEND components fcitx5)
  set(fcitx5_package fcitx5-varnel)
endif()

# The changelog, compressed as Debian wants it (gzip -9n: no name, no time).
set(changelog ${CMAKE_CURRENT_LIST_DIR}/changelog)
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -9nc ${changelog} OUTPUT_FILE ${changelog_gz} RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "cannot compress ${changelog}")
endif()

foreach(component IN LISTS components)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${${component}_package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
  string(TOUPPER ${component} c)
  set(CPACK_DEBIAN_${c}_PACKAGE_NAME ${${component}_package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnel")
set(CPACK_PACKAGE_CONTACT "${VARNEL_PACKAGE_MAINTAINER}")
# Each package has its own description: its synopsis on the first line,
# then plain paragraphs (CPack indents them and marks the empty lines); the
# text ends with a newline, or CPack takes the last line's indent away.
# CPack puts the project's summary before it unless the summary is CPack's
# own default, which it leaves out.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)

set(data_depends "varnel-data (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${data_depends}")
set(CPACK_DEBIAN_CLI_DESCRIPTION "Bengali input method: the varnel command
Varnel is a Bengali input method: typed on a Latin keyboard, phonetically
(ami gives আমি) or on the Jatiya and Probhat layouts, with
dictionary suggestions and a per-user learning store.

This package has the varnel command: typing in a terminal, phonetic
conversion, the dictionary and user store, Bengali number words, dates
and money amounts, and the Bijoy and Proshika legacy converters.
")
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "Bengali input method: the default dictionary
The word dictionary Varnel suggests from, built from the hunspell-bn word
list with Varnel's autocorrection and suffix tables.
")
set(CPACK_DEBIAN_IBUS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_IBUS_PACKAGE_DEPENDS "ibus, ${data_depends}")
set(CPACK_DEBIAN_IBUS_DESCRIPTION "Bengali input method: the IBus engine
Varnel's Bengali input methods for IBus (GNOME): Bengali (Varnel
phonetic), Bengali (Varnel Jatiya) and Bengali (Varnel Probhat), with
suggestions in IBus's candidate window and learning of committed words.
")
set(CPACK_DEBIAN_FCITX5_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FCITX5_PACKAGE_DEPENDS "fcitx5, ${data_depends}")
set(CPACK_DEBIAN_FCITX5_DESCRIPTION "Bengali input method: the Fcitx5 addon
Varnel's Bengali input methods for Fcitx5: Bengali (Varnel phonetic),
Bengali (Varnel Jatiya) and Bengali (Varnel Probhat), with suggestions in
the candidate window and learning of committed words.
")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# What the package's own files name: varnel.pc's modules (sqlite3, icu-uc,
# icu-i18n) and the libraries a static link takes from them (-lz from
# sqlite3.pc), and the packages varnelConfig.cmake finds (nlohmann_json).
# tests/packaging/check_packages.sh derives the same list from the files.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libsqlite3-dev, libicu-dev, nlohmann-json3-dev, zlib1g-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Bengali input method: library for developers
The Varnel typing engine as static libraries behind one C header,
varnel.h, with a CMake package (find_package(varnel)) and varnel.pc.
")

include(CPack)
