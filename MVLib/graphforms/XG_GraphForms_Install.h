#pragma once
// The windows' start-up: puts every dialog of the graph controls and the
// picture window into the hooks and the registry the controls declare. The
// program calls it once after the graph units started; until then the
// graphs' commands open nothing.

void Install_GraphForms();
