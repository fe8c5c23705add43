// Shortens the local names of a web program's script in place: parameters
// and variables inside functions become one or two letters. Names at the top
// level stay as they are (the page and emscripten's runtime reach them by
// name), and so do property names and every string; a function that calls
// eval keeps its names, and the functions around it theirs. The script is
// parsed with Debian's acorn and renamed with the terser that Debian's
// emscripten ships (third_party/terser, its scope analysis and name mangler;
// it has no compressor), so nothing here is downloaded.
//
// usage: node minify_js.js TERSER_JS SCRIPT.js
"use strict";
const fs = require("fs");
const path = require("path");

function main(argv) {
  if (argv.length !== 2) {
    console.error("usage: node minify_js.js TERSER_JS SCRIPT.js");
    return 2;
  }
  const [terserPath, scriptPath] = argv;
  let acorn;
  try {
    acorn = require("acorn");
  } catch (err) {
    console.error("minify_js: Debian's acorn (node-acorn) is not on NODE_PATH: " + err.message);
    return 1;
  }
  const terser = require(path.resolve(terserPath));
  const source = fs.readFileSync(scriptPath, "utf8");
  const tree = terser.AST_Node.from_mozilla_ast(acorn.parse(source, { ecmaVersion: 2021 }));
  tree.figure_out_scope({});
  tree.compute_char_frequency({});
  tree.mangle_names({ toplevel: false, eval: false });
  const out = tree.print_to_string({ beautify: false, comments: false });
  // The result must parse again, or the page would not start.
  acorn.parse(out, { ecmaVersion: 2021 });
  const tmp = scriptPath + ".min.tmp";
  fs.writeFileSync(tmp, out);
  fs.renameSync(tmp, scriptPath);
  console.log(`minify_js: ${path.basename(scriptPath)} ${source.length} -> ${out.length} bytes`);
  return 0;
}

process.exitCode = main(process.argv.slice(2));
