# Language level, warnings and the optional sanitizers: the same for the wallet and the devnet.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(MORVEK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
add_compile_options(-Wall -Wextra)
# Release builds are hardened as Debian hardens its own packages (dpkg-buildflags with
# hardening=+all): checked string and memory functions, stack canaries and probes, a
# position-independent executable, and relocations made read-only and resolved at start.
# _FORTIFY_SOURCE needs the optimiser, so Debug builds leave it out; level 3 also checks calls whose
# sizes are known only at run time.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options("$<$<CONFIG:Release>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3;-fstack-protector-strong;-fstack-clash-protection;-Wformat;-Werror=format-security>")
add_link_options("$<$<CONFIG:Release>:LINKER:-z,relro,-z,now>")

if(MORVEK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Coverage-guided fuzzing (fuzz/): the harnesses link libFuzzer, and everything they call is built
# with its coverage counters, so the fuzzer learns from the wallet's own branches. Needs clang; the
# sanitizers make any memory fault or undefined behaviour the fuzzer reaches a reported crash.
option(MORVEK_FUZZ "Build the libFuzzer harnesses in fuzz/ (clang only)" OFF)
if(MORVEK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "MORVEK_FUZZ needs clang: configure a build folder of its own with CXX=clang++")
    endif()
    if(MORVEK_SANITIZE)
        message(FATAL_ERROR "MORVEK_FUZZ brings its own sanitizers; leave MORVEK_SANITIZE off")
    endif()
    # -O1 keeps the runs fast enough to explore while asserts stay on in a Debug build.
    add_compile_options(-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
