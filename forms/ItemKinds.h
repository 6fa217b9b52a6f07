// The item kinds that join the form loader through registration (plots, tables, grids, OpenGL views).
// Called once before any form is loaded, by the program and by the tests.
#pragma once

void RegisterFormItemKinds();
