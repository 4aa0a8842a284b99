#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // Temporary files and anything else the host kit writes go below a HOME of the run's own.
    TemporaryHome home ("tambrix-hostkit-test-home");

    if (! home.isValid())
        return 2;

    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
