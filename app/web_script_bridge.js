// The page's hook for tests (joined to index.js after the program's code):
//
//   Module.velith_run_script(script, features, seed)  ->  the answer's JSON text
//
// runs a script of the headless driver (app/web_script_bridge.cpp). The texts
// are copied into the heap, never onto the wasm stack as ccall would copy
// them, so no length can trap the module; a script over the bound the
// program states (velith_run_script_max_bytes, 1 MiB) is answered with status
// 2 and a message, and the game plays on.
Module["velith_run_script"] = function (script, features, seed) {
  script = String(script);
  features = String(features || "");
  var refuse = function (why) { return JSON.stringify({ "status": 2, "out": "", "err": why + "\n" }); };
  var scriptBytes = lengthBytesUTF8(script);
  var featureBytes = lengthBytesUTF8(features);
  var most = _velith_run_script_max_bytes();
  // Refused before any copy: the program would refuse it too, after a copy of its whole length.
  if (scriptBytes > most) return refuse("script refused: " + scriptBytes + " bytes, at most " + most + " bytes");
  var scriptAt = _malloc(scriptBytes + 1);
  var featuresAt = _malloc(featureBytes + 1);
  try {
    if (!scriptAt || !featuresAt) return refuse("script refused: no memory for its " + scriptBytes + " bytes");
    stringToUTF8(script, scriptAt, scriptBytes + 1);
    stringToUTF8(features, featuresAt, featureBytes + 1);
    return UTF8ToString(_velith_run_script_text(scriptAt, scriptBytes, featuresAt, featureBytes, Number(seed)));
  } finally {
    if (scriptAt) _free(scriptAt);
    if (featuresAt) _free(featuresAt);
  }
};

// Module.velith_show_script_frame(prepare, screen, features, seed) -> the answer's JSON text
// runs `prepare` and then `screen` as two starts of the program on one emptied
// data folder, and shows the frame `screen` left in place of the live game's
// picture; Module.velith_show_live_frame() brings the live picture back.
Module["velith_show_script_frame"] = function (prepare, screen, features, seed) {
  prepare = String(prepare || "");
  screen = String(screen);
  features = String(features || "");
  var refuse = function (why) { return JSON.stringify({ "status": 2, "out": "", "err": why + "\n" }); };
  var most = _velith_run_script_max_bytes();
  var texts = [prepare, screen, features];
  var sizes = texts.map(function (text) { return lengthBytesUTF8(text); });
  if (sizes[0] > most || sizes[1] > most) return refuse("script refused: " + Math.max(sizes[0], sizes[1]) + " bytes, at most " + most + " bytes");
  var at = sizes.map(function (size) { return _malloc(size + 1); });
  try {
    if (!at[0] || !at[1] || !at[2]) return refuse("script refused: no memory for it");
    for (var i = 0; i < 3; ++i) stringToUTF8(texts[i], at[i], sizes[i] + 1);
    return UTF8ToString(_velith_show_script_frame_text(at[0], sizes[0], at[1], sizes[1], at[2], sizes[2], Number(seed)));
  } finally {
    at.forEach(function (p) { if (p) _free(p); });
  }
};
Module["velith_show_live_frame"] = function () { _velith_show_live_frame(); };
// Module.velith_live_state() -> the live game's touch state (app/web_script_bridge.cpp).
Module["velith_live_state"] = function () {
  return JSON.parse(UTF8ToString(_velith_live_state_text()));
};
