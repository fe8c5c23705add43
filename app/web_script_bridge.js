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

// Module.velith_live_state() -> the live game's touch state (app/web_script_bridge.cpp).
Module["velith_live_state"] = function () {
  return JSON.parse(UTF8ToString(_velith_live_state_text()));
};
