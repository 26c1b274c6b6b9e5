// A test fixture that runs scripts as the installer would: install.inf in a fresh
// folder that is the current one, keys from memory, the console caught.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "actions.h"
#include "dos_testing.h"
#include "dos.h"
#include "interpreter.h"
#include "script.h"
#include "test_files.h"
#include "text_common.h"

// Gives variable chName a heap value as a path prompt would (cut at cchVarValue - 1).
inline void SetVar(unsigned char chName, const std::string& value) {
    std::free(VarTable[chName]);
    VarTable[chName] = static_cast<char*>(std::calloc(cchVarValue, 1));
    common::CopyBounded(VarTable[chName], cchVarValue, value.c_str());
}

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // Drive C is this folder, the current drive at its root; nothing else is mapped.
        dos::UseOnlyDrives({{'C', dir.string()}});
        ResetInterpreter();
        ResetActions();
        SetScriptActions(&InstallActions);
        dos::ResetConsole();
        dos::CaptureConsoleOutput(&out);
    }
    void TearDown() override {
        FreeScript();
        dos::ResetConsole();
        std::filesystem::current_path(old);
    }
    void Write(const std::string& name, const std::string& bytes) {
        WriteBytes(dir / name, bytes);
    }
    // Writes install.inf and loads it from the current folder.
    int Load(const std::string& script) {
        Write("install.inf", script);
        return LoadScript("");
    }
    // Loads, runs with the given keys and ends the run; the console output is in out.
    void Run(const std::string& script, const std::string& keys = "") {
        ASSERT_EQ(Load(script), 1) << out;
        dos::SetConsoleInput(keys.data(), keys.size());
        RunScript();
        EndRun();
    }
    ScratchFolder scratch{"quill-script"};
    std::filesystem::path dir{scratch.Path()}, old;
    std::string out;
};
