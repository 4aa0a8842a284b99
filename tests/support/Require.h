#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

/*  For helpers that hand a test something to work with (a menu, a dialog, a window) and so
    cannot use ASSERT_, which only returns from a function that returns nothing. When the thing
    is missing the helper records a failure and throws; the framework ends that test there and
    goes on with the next, where a null pointer would take the whole run down. */
namespace testSupport
{
    struct MissingInTest : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    inline void requireThat (bool condition, const std::string& whatIsWrong)
    {
        if (! condition)
        {
            ADD_FAILURE() << whatIsWrong;
            throw MissingInTest (whatIsWrong);
        }
    }

    template <typename Thing>
    Thing& require (Thing* thing, const std::string& whatIsMissing)
    {
        requireThat (thing != nullptr, whatIsMissing);
        return *thing;
    }

    /** For the tests of the helpers: the step must report a failure and stop. */
    inline void expectStopsWithFailure (const std::function<void()>& step)
    {
        testing::TestPartResultArray reported;
        bool stopped = false;

        {
            testing::ScopedFakeTestPartResultReporter intercept (&reported);

            try
            {
                step();
            }
            catch (const MissingInTest&)
            {
                stopped = true;
            }
        }

        EXPECT_TRUE (stopped) << "the helper went on without what it needs";
        ASSERT_EQ (reported.size(), 1);
        EXPECT_TRUE (reported.GetTestPartResult (0).failed());
    }
}
