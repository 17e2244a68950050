# The hardening a distribution gives its programs, for every target:
# position-independent executables, a stack protector, fortified C library
# calls and relocations made read-only once resolved at start-up.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
add_link_options(-Wl,-z,relro,-z,now)
# Fortified calls need the optimiser, and the sanitizers check the same calls
# in their own way.
if(NOT FEHREST_SANITIZE AND NOT FEHREST_FUZZ)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
