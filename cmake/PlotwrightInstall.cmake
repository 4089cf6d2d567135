# `make install PREFIX=...`: the program with its import child, camera module and templates in a
# folder of their own (the program finds them beside itself), started through bin/plotwright; the
# Snapgrove library; the desktop entry and the drawing's MIME type, so that a file manager opens
# drawings.
include(GNUInstallDirs)

set(PW_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/plotwright")
# The programs and the import modules find the Snapgrove library relative to themselves: beside
# them in photobrowser/ in the build tree, in the folder above theirs once installed. One path for
# both leaves nothing to rewrite at install; a path rewritten then is made with room to spare in
# the build tree, an empty entry, which has the loader search the current directory first.
set_target_properties(plotwright plotwright-import plotwright-import-drawing plotwright-import-svg
    PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/photobrowser;$ORIGIN/..")
install(TARGETS plotwright plotwright-import RUNTIME DESTINATION "${PW_PROGRAM_DIR}")
install(TARGETS plotwright-import-drawing plotwright-import-svg plotwright-camera
    LIBRARY DESTINATION "${PW_PROGRAM_DIR}")
install(TARGETS snapgrove LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" NAMELINK_SKIP)
install(DIRECTORY "${CMAKE_BINARY_DIR}/templates/" DESTINATION "${PW_PROGRAM_DIR}/templates"
    PATTERN ".written" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/resources/desktop/plotwright-mime.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME plotwright.xml)

# The prefix is known only when installing (`cmake --install --prefix`): the link in bin and the
# entry's Exec line are made then.
string(CONFIGURE [[
    set(bindir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@")
    file(MAKE_DIRECTORY "${bindir}")
    file(CREATE_LINK "../@PW_PROGRAM_DIR@/plotwright" "${bindir}/plotwright" SYMBOLIC)
    set(PW_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/plotwright")
    configure_file("@CMAKE_SOURCE_DIR@/resources/desktop/plotwright.desktop.in"
        "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications/plotwright.desktop"
        @ONLY)
    message(STATUS "Installing: ${bindir}/plotwright")
    find_program(PW_UPDATE_MIME update-mime-database)
    if(PW_UPDATE_MIME AND NOT DEFINED ENV{DESTDIR})
        execute_process(COMMAND "${PW_UPDATE_MIME}"
            "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/mime")
    endif()
]] PW_INSTALL_CODE @ONLY)
install(CODE "${PW_INSTALL_CODE}")
