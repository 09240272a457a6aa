# Writes SITE/sw.js from TEMPLATE with @NEON_WEB_VERSION@ set to a hash of
# every file the service worker caches, so that each build that changes one
# of them gets a cache of its own (run after the page is linked).
set(files index.html index.js index.wasm index.data manifest.webmanifest icons/icon-192.png icons/icon-512.png
  icons/icon-maskable-512.png)
set(hashes "")
foreach(file IN LISTS files)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "${SITE}/${file} is missing: the service worker would cache an incomplete page")
  endif()
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 NEON_WEB_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
file(WRITE ${SITE}/version.txt "${NEON_WEB_VERSION}\n")
