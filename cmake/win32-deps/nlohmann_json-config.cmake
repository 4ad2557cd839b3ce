# nlohmann/json for the Windows cross-build: the build machine's header-only copy, reached
# through a folder that holds nothing else (the build machine's /usr/include must never
# be searched by the cross compiler).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ORVELI_HOST_HEADERS}")
endif()
set(nlohmann_json_FOUND TRUE)
