#pragma once

// `brelvak-tool json format`: compact JSON on standard input to the indented form. Exit 1 when the
// input is not valid JSON.
int RunJsonFormat();
