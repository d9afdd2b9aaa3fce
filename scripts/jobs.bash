# jobs.bash: how many jobs the scripts build and run the tests with, for
# every script that does either, which sources it. cmake --build and ctest
# read these two variables themselves: set them lower on a machine shared
# with other work. Unset, they are the number of cores.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
