# Every third-party library the project links, found once here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(CURL REQUIRED)
find_package(EXPAT REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-keysyms xcb-xtest)

# Qt for the UI kit, the studio and the gallery; kit/ and core/ never link it.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Concurrent Network Test DBus)

# DuckDB's C library comes from a pinned npm package (see scripts/bootstrap.sh).
set(ZUVA_DUCKDB_DIR ${CMAKE_SOURCE_DIR}/third_party/npm/node_modules/@duckdb/node-bindings-linux-x64)
if(EXISTS ${ZUVA_DUCKDB_DIR}/libduckdb.so)
  set(ZUVA_HAVE_DUCKDB ON)
else()
  set(ZUVA_HAVE_DUCKDB OFF)
endif()

if(ZUVA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZUVA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
