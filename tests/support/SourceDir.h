// Where the test sources live (golden files are read from, and when asked written to, there).
//
// The path is compiled into one generated file of the support library rather than given to
// every test file as a definition: a definition holding the checkout's path would make each
// test file compile differently in every checkout, and the compiler cache could reuse none.
#pragma once

namespace arvo::test {
extern const char* const kTestsSourceDir;
}

#define ARVO_TESTS_SOURCE_DIR ::arvo::test::kTestsSourceDir
