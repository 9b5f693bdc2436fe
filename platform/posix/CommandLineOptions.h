#pragma once
// A command line read as the C library's getopt_long reads it (GNU style): long options with
// "--name VALUE" or "--name=VALUE" (an unambiguous start of a name will do), short ones with
// "-x VALUE", "-xVALUE" and grouped flags ("-qw"), options and operands in any order, "--"
// ending the options, and "-" an operand.
#include <string>
#include <vector>

struct CCommandLineOption
{
    const char* longName;  // without "--"
    char shortName;        // '\0': none
    bool bTakesValue;
    int nId;               // what the parser hands back for it (above 0)
};

struct CCommandLineItem
{
    enum Kind
    {
        kOption,        // nId and, for an option with one, value
        kOperand,       // value
        kUnknown,       // value: the option as given
        kMissingValue,  // value: the option as given
        kAmbiguous,     // value: the option as given
    };
    Kind kind;
    int nId = 0;
    std::string value;
};

// The items of `argv` in their order; the parser prints nothing itself.
std::vector<CCommandLineItem> ParseCommandLine(int argc, char** argv, const std::vector<CCommandLineOption>& options);
