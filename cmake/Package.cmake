# `cpack -G DEB` in the build folder makes vidora_<version>_amd64.deb: the installation above
# under /usr, with the libraries the programs link found by dpkg-shlibdeps and the tools the
# program runs named by hand.
set(CPACK_PACKAGE_NAME vidora)
set(CPACK_PACKAGE_VENDOR "Vidora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video converter for phones, players, consoles and the web")
set(CPACK_PACKAGE_DESCRIPTION
    "Vidora collects video files in a job list, converts them for a chosen device or format with FFmpeg, trims each job with a preview, downloads videos from web pages and records from capture devices.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vidora developers <vidora@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The encoder and player behind fp.dll and mp.dll, the desktop's opener of folders and links,
# the downloader, and setpriv, under which the capture's recorder runs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, mplayer, xdg-utils, yt-dlp, util-linux")
set(CPACK_STRIP_FILES ON)
include(CPack)
