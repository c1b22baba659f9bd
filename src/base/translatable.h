// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Marks a text that the window shows in the user's language. The core keeps and reports the text
// as written (the headless driver prints it so); the window looks it up under `context` in its
// catalogues, which the build gathers from these marks.
#define TRANSLATABLE(context, text) text
