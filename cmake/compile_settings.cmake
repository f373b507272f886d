# The language and flags every build of the show's code shares: the native build and the web
# build (web/CMakeLists.txt) draw the same pictures only if they compile the same way.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "build type" FORCE)
endif()
# The pictures are functions of float arithmetic: no contraction into FMA, no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off)
