// The main of every test executable: fills the component registry for the modules the
// executable tests (NB_TEST_REGISTER, set by the build), then runs the tests.
#include <gtest/gtest.h>

#include NB_TEST_REGISTER_HEADER

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    NB_TEST_REGISTER();
    return RUN_ALL_TESTS();
}
