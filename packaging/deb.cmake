# The Debian package: the plugins where Linux file managers look for packer plugins,
# the command-line host and the tool on the PATH, the README as documentation.
foreach(plugin Vorkel Nalmet)
  if(TARGET ${plugin})
    # Relative to the packaging prefix (/usr), so the files land under OX_INSTALLED_PLUGINS.
    file(RELATIVE_PATH plugin_dir /usr ${OX_INSTALLED_PLUGINS}/${plugin})
    install(TARGETS ${plugin} LIBRARY DESTINATION ${plugin_dir})
  endif()
endforeach()
install(TARGETS oxhost RUNTIME DESTINATION bin)
if(TARGET Dreskin)
  install(TARGETS Dreskin RUNTIME DESTINATION bin)
endif()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION share/doc/oxwen)

set(OX_MAINTAINER "Oxwen maintainers <maintainers@oxwen.invalid>" CACHE STRING "The package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oxwen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${OX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ZX Spectrum disk and tape images as archives in file managers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Two packer plugins let a file manager that hosts packer plugins open ZX Spectrum media as
archives: Vorkel for MB-02 disk images (.mbd) and TR-DOS disks and archives (.trd, .scl),
and Nalmet for TAP and TZX tapes (.tap, .tzx),
with listing, testing, extracting, adding, deleting and new images. The package also holds
oxhost, which drives the plugins from the command line, and Dreskin, which makes new empty
images.")
include(CPack)
