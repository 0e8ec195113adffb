# Install rules. Every destination is relative to the install prefix, so
# `cmake --install --prefix DIR` and DESTDIR hold for every file. Components:
#   cli     the varnel command              data    the default dictionary
#   fcitx5  the Fcitx5 addon (fcitx5/)      ibus    the IBus engine (ibus/)
#   dev     the static libraries, the C header, an exported CMake package
#           (find_package(varnel) -> varnel::ffi and friends) and varnel.pc
include(CMakePackageConfigHelpers)

set(VARNEL_INSTALL_LIBS
  varnel_options varnel_tree varnel_common varnel_sutali varnel_fixed varnel_tools varnel_legacy
  varnel_khipro varnel_engine varnel_loose varnel_spelling varnel_store varnel_rows varnel_session varnel_ffi)

# Exported as varnel::ffi, varnel::engine, ... like the build tree's aliases.
foreach(lib ${VARNEL_INSTALL_LIBS})
  string(REPLACE "varnel_" "" export_name ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${export_name})
endforeach()

install(TARGETS ${VARNEL_INSTALL_LIBS}
  EXPORT VarnelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/varnel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
install(EXPORT VarnelTargets NAMESPACE varnel:: FILE VarnelTargets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/varnel COMPONENT dev)

configure_package_config_file(cmake/varnelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/varnelConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/varnel)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/varnelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/varnelConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/varnelConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/varnel COMPONENT dev)

# varnel.pc finds the prefix from its own folder (relocatable; the library
# folder may be lib/<arch> under a /usr prefix).
file(RELATIVE_PATH VARNEL_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" VARNEL_PC_TO_PREFIX "${VARNEL_PC_TO_PREFIX}")
configure_file(cmake/varnel.pc.in ${CMAKE_CURRENT_BINARY_DIR}/varnel.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/varnel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

# Manual pages (docs/man), compressed as Debian wants them (gzip -9n).
set(man_pages varnel.1=cli)
if(TARGET varnel_ibus)
  list(APPEND man_pages ibus-engine-varnel.1=ibus)
endif()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
foreach(entry IN LISTS man_pages)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 page)
  list(GET entry 1 component)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page})
  execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page}
    OUTPUT_FILE ${PROJECT_BINARY_DIR}/man/${page}.gz RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "cannot compress docs/man/${page}")
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT ${component})
endforeach()
