// The workbench's --learn and --check: a file of example SMS, one per line (group, the
// value as written in the SMS, the SMS; tab-separated), learned into templates or checked
// against given ones.
#pragma once
#include <string>
#include <vector>

#include "Learner.h"

struct WorkbenchTemplate {
    std::wstring caption, keyword, parse;
};

// Prints per group the learned templates as --template lines and what was not covered.
// Returns the number of examples not covered.
int LearnFromFile(const std::wstring& text, LearnVariable var, void (*out)(const std::wstring&));
// Prints per SMS read VALUE, wrong VALUE (want X) or unread, then the totals. Returns the
// number not read as wanted.
int CheckFile(const std::wstring& text, const std::vector<WorkbenchTemplate>& templates, const std::wstring& zero,
              LearnVariable var, void (*out)(const std::wstring&));
// Runs a profile file's templates over its examples, from the file's reset set, and prints
// per example what CheckFile prints per SMS. Returns the number not read as marked, or -1
// with error set (its line and what was expected) for a malformed file.
int CheckProfileFile(const std::string& bytes, void (*out)(const std::wstring&), std::wstring& error);
