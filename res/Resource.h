// The program's resource numbers. The numbers are fixed: settings, help contexts and the
// dialog code rely on them.
#pragma once

constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDS_ABOUTBOX = 101;
constexpr unsigned IDD_MAIN_DIALOG = 102;
constexpr unsigned IDR_MAINFRAME = 128;

constexpr int IDC_PROGRAM = 1000;
constexpr int IDC_START_NOW = 1001;
constexpr int IDC_TIME = 1003;
constexpr int IDC_HOUR = 1006;
constexpr int IDC_MINUTE = 1007;
constexpr int IDC_RADIO_STOP = 1008;
constexpr int IDC_RADIO_START = 1009;
constexpr int IDC_GROUP = 1010;
constexpr int IDC_STATIC = -1;

constexpr unsigned IDM_ABOUTBOX = 0x0010;

constexpr unsigned short LANG_GERMAN_GERMANY = 0x0407;
