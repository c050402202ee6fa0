#pragma once

// `brelvak-tool playlog encode`: standard input (any text, unchanged) to the compressed text form.
int RunPlaylogEncode();
// `brelvak-tool playlog decode`: the compressed text form on standard input (surrounding whitespace
// ignored) to the text it holds, written unchanged. Exit 1 when it is not valid Base64 or gzip.
int RunPlaylogDecode();
