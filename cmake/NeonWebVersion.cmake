# Finishes SITE after the page is linked, so that one commit always gives
# the same bytes: index.js's data package id (random in the packager; only
# its preload cache, which the game does not use, reads it) becomes a hash
# of the package, index.html learns the size of the game's code (for its
# loading bar, as a compressed download says only its compressed length),
# and SITE/sw.js is written from TEMPLATE with @NEON_WEB_VERSION@ set to a
# hash of every file the service worker caches, so that each build that
# changes one of them gets a cache of its own.
set(files index.html index.js index.wasm index.data manifest.webmanifest icons/icon-192.png icons/icon-512.png
  icons/icon-maskable-512.png remote-config.json ads.json)
foreach(file IN LISTS files)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "${SITE}/${file} is missing: the service worker would cache an incomplete page")
  endif()
endforeach()

file(SHA256 ${SITE}/index.data data_hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*" "\\1-\\2-\\3-\\4-\\5" package_id "${data_hash}")
file(READ ${SITE}/index.js script)
string(REGEX REPLACE "\"package_uuid\": *\"[0-9a-f-]+\"" "\"package_uuid\": \"${package_id}\"" fixed "${script}")
if(NOT fixed MATCHES "\"package_uuid\": \"${package_id}\"")
  message(FATAL_ERROR "${SITE}/index.js has no data package id to make reproducible")
endif()
if(NOT fixed STREQUAL script)
  file(WRITE ${SITE}/index.js "${fixed}")
endif()

file(SIZE ${SITE}/index.wasm wasm_bytes)
file(READ ${SITE}/index.html page)
string(REPLACE "@NEON_WASM_BYTES@" "${wasm_bytes}" filled "${page}")
if(NOT filled STREQUAL page)
  file(WRITE ${SITE}/index.html "${filled}")
endif()

set(hashes "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 NEON_WEB_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
file(WRITE ${SITE}/version.txt "${NEON_WEB_VERSION}\n")
