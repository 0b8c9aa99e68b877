// The program's runtime, as emscripten's glue (keldora.js) reads it: when it
// may start, and what the page does once the program runs. Outside the
// desktop's scope, since the glue looks for a global Module.
// - Implements: the runtime's start once the faces are in, the wasm
//   compiled as it arrives, and the notes when the program cannot start.
// - Departs: nothing of a window; a desktop program starts or not.

// The served page compiles its wasm as it arrives, from the moment the
// page's script runs: the glue comes later, and would only then ask for it.
// A host that sends it under another type gets it compiled from its bytes.
var KeldoraWasm = globalThis.KeldoraFiles?.wasm && location.protocol.startsWith("http") &&
    typeof WebAssembly.compileStreaming === "function"
    ? fetch(KeldoraFiles.wasm, {credentials: "same-origin"}).then((response) => {
        if (!response.ok)
            throw new Error(`${KeldoraFiles.wasm}: ${response.status}`);
        return /^application\/wasm\b/.test(response.headers.get("content-type") ?? "")
            ? WebAssembly.compileStreaming(response)
            : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    })
    : null;
// Held, so that a failure is the page's to say (couldNotStart), not an
// unhandled rejection before the glue has come.
KeldoraWasm?.catch(() => {});

// The program's runtime starts once the main window's faces are loaded, so
// that every text is laid out in its own face from the first paint. The
// About window's face follows once the program runs and the page's own
// files are in, off their way; the page counts as ready when that is in too.
var Module = {
    ...(KeldoraWasm && {
        instantiateWasm: (imports, receiveInstance) => {
            KeldoraWasm.then((module) => WebAssembly.instantiate(module, imports).then(
                (instance) => receiveInstance(instance, module)))
                .catch(() => couldNotStart("keldora.wasm"));
            return {};
        },
    }),
    preRun: [() => {
        Module.addRunDependency("faces");
        Promise.all([
            document.fonts.load('11px "Keldora Sans"'),
            document.fonts.load('bold 11px "Keldora Sans"'),
        ]).catch(() => {}).then(() => Module.removeRunDependency("faces"));  // a face missing is no failure
    }],
    // The served page names its wasm by its contents (KeldoraFiles); the
    // single file carries it inside.
    locateFile: (path, directory) =>
        directory + (path === "keldora.wasm" && globalThis.KeldoraFiles?.wasm || path),
    onRuntimeInitialized: () => KeldoraDesktop.start(Module),
    onAbort: () => (startingUp() ? couldNotStart("keldora.wasm") : KeldoraDesktop.stopped()),
    postRun: [() => {
        // The program runs: whatever fails from now on is no failure to start.
        document.documentElement.dataset.running = "true";
        const loaded = document.readyState === "complete"
            ? Promise.resolve() : new Promise((resolve) => addEventListener("load", resolve, {once: true}));
        loaded.then(() => document.fonts.load('bold 12px "Keldora Wide"')).catch(() => {}).then(() => {
            document.documentElement.dataset.ready = "true";
            performance.mark("keldora-ready");
        });
    }],
};

// Served from a web server, the page keeps its files for working offline.
// Asked for once the page's files are in, not once the program runs: the
// keeper then finds them in the HTTP cache, and a visit of half a second
// still brings the next release in. The single file keeps nothing: it has
// all it needs, and its policy allows no worker.
if (globalThis.KeldoraFiles?.worker && "serviceWorker" in navigator && location.protocol.startsWith("http")) {
    addEventListener("load", () => {
        // The keeper's script past the HTTP cache, whatever the host says of it.
        navigator.serviceWorker.register(KeldoraFiles.worker, {updateViaCache: "none"}).catch(() => {});
    }, {once: true});
}

// Until the program runs, a failure to start says what happened and what to
// do, where the page would stay an empty desktop: a file that did not load
// (keldora.js, keldora.wasm), or a page opened from disk in a browser that
// loads no file beside it there.
function startingUp() {
    return document.documentElement.dataset.running !== "true";
}

function couldNotStart(file) {
    if (!startingUp())
        return;
    const name = document.querySelector('meta[name="application-name"]').content;
    KeldoraDesktop.stopped(location.protocol === "file:"
        ? `${name} could not start: this browser does not load the files of a page opened from disk. Open keldora.html instead.`
        : `${name} could not start: ${file} did not load. Reload the page; if it still does not start, open keldora.html instead.`);
}

// Once the page has loaded, every script has run: without the glue's, the
// runtime never starts.
window.addEventListener("load", () => {
    if (typeof Module.ccall !== "function")
        couldNotStart("keldora.js");
});
// The runtime's fetch of its wasm, refused, fails where nothing handles it.
window.addEventListener("unhandledrejection", () => couldNotStart("keldora.wasm"));
// Opened from disk, Chromium loads no file beside the page, and its refusal
// reaches no handler of the page's: the page asks for its wasm itself. The
// single file carries everything inside it.
if (location.protocol === "file:" && globalThis.KeldoraFiles)
    fetch(globalThis.KeldoraFiles?.wasm ?? "keldora.wasm").then((response) => response.body?.cancel(), () => couldNotStart("keldora.wasm"));
