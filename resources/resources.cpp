// SPDX-License-Identifier: GPL-3.0-or-later
// The library's embedded files are registered by the objects qt_add_resources adds to it.
