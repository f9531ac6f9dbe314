/*
 * Pins how the program's arguments become a string list, and the fixed order of the plugin names.
 */
#include "host/host_args.h"
#include "host/plugins/register_plugins.h"

#include <gtest/gtest.h>

using korvi::host::commandLineArguments;

TEST(HostArguments, SkipsProgramPathAndBlanksInvalidUtf8) {
    char prog[] = "korvi_pos";
    char a[] = "catalog file.kpos";
    // Neither byte can occur in UTF-8, so this argument comes back as an empty string that still
    // keeps its place.
    char b[] = "\xff\xfe";
    char c[] = "قطعة";
    char* argv[] = {prog, a, b, c, nullptr};
    EXPECT_EQ(commandLineArguments(4, argv), (QStringList{"catalog file.kpos", "", "قطعة"}));
    EXPECT_TRUE(commandLineArguments(1, argv).isEmpty());
}

TEST(HostArguments, PluginOrderIsFixed) {
    EXPECT_EQ(korvi::host::pluginNames(),
              (QStringList{"WindowFrame", "MultiWindow", "WindowSize", "SecureStorage", "Printing", "Barcode",
                           "ScreenInfo", "PdfViewer", "UrlLauncher", "WindowManager"}));
}
