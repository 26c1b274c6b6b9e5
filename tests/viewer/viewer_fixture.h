// Runs the viewer's WinMain on the headless screen: the test's steps run when
// the viewer's own message loop first waits for input, then the loop ends.
#pragma once

#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless_screen.h"

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the viewer on the command line; the steps run inside its message
    // loop. Returns WinMain's result.
    int RunViewer(const std::string& cmdLine, const std::function<void()>& steps = [] {});

    // A help file of the test's own folder; returns its path.
    std::string HelpFile(const std::string& name, const std::string& bytes);
    std::string KitGuide() const;

    // What the user sees.
    std::string Caption() const;
    bool Grayed(int idCommand) const;
    std::vector<std::string> ListEntries() const;
    std::vector<int> HistoryEntries() const;
    std::vector<std::string> BoxTexts() const;

    // Chooses a menu command with Alt and its letter.
    void Menu(char letter);

    std::string folder;
};

std::string CrLf(std::initializer_list<std::string> lines);
