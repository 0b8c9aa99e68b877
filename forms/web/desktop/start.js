// The program's runtime, as emscripten's glue (keldora.js) reads it: when it
// may start, and what the page does once the program runs. Outside the
// desktop's scope, since the glue looks for a global Module.

// The program's runtime starts once the page's faces are loaded, so that
// every text is laid out in its own face from the first paint.
var Module = {
    preRun: [() => {
        Module.addRunDependency("faces");
        Promise.all([
            document.fonts.load('11px "Liberation Sans"'),
            document.fonts.load('bold 11px "Liberation Sans"'),
            document.fonts.load('bold 12px "DejaVu Sans"'),
        ]).finally(() => Module.removeRunDependency("faces"));
    }],
    // The served page names its wasm by its contents (KeldoraFiles); the
    // single file carries it inside.
    locateFile: (path, directory) =>
        directory + (path === "keldora.wasm" && globalThis.KeldoraFiles?.wasm || path),
    onRuntimeInitialized: () => KeldoraDesktop.start(Module),
    onAbort: () => KeldoraDesktop.stopped(),
    postRun: [() => {
        document.documentElement.dataset.ready = "true";
        performance.mark("keldora-ready");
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
