#pragma once
// A command line read as the C library's getopt_long reads it (GNU style): long options with
// "--name VALUE" or "--name=VALUE" (an unambiguous start of a name will do), short ones with
// "-x VALUE", "-xVALUE" and grouped flags ("-qw"), options and operands in any order, "--"
// ending the options, and "-" an operand.
#include <string>
#include <vector>

struct CCommandLineOption
{
    enum Value
    {
        kNoValue,
        kValue,          // "--name VALUE", "--name=VALUE", "-x VALUE", "-xVALUE"
        kOptionalValue,  // only "--name=VALUE" or "-xVALUE"; "--name VALUE" leaves VALUE an operand
    };
    const char* longName;  // without "--"
    char shortName;        // '\0': none
    Value value;
    int nId;               // what the parser hands back for it (above 255)
};

struct CCommandLineItem
{
    enum Kind
    {
        kOption,        // nId and, for an option with one, value (bValue: one was given)
        kOperand,       // value
        kUnknown,       // value: the option as given
        kMissingValue,  // value: the option as given
        kAmbiguous,     // value: the option as given
    };
    Kind kind;
    int nId = 0;
    std::string value;
    bool bValue = false;
};

// The items of `argv` in their order; the parser prints nothing itself.
std::vector<CCommandLineItem> ParseCommandLine(int argc, char** argv, const std::vector<CCommandLineOption>& options);
