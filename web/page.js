// The page: loads the show's module, fetches the pictures beside it into the module's file
// system, starts the show, and offers its frame function to the page and the offline renderer
// (window.show). Opened with "?still", it waits to be told which frames to draw; otherwise it
// draws the show from its start in real time (the player with its music comes later).
'use strict';

async function start_show() {
  const canvas = document.getElementById('canvas');
  const module = await load_tarsipel({
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
  module.FS.mkdir('data');
  const count = module._web_picture_count();
  const paths = [];
  for (let i = 0; i < count; i++) paths.push(module.UTF8ToString(module._web_picture_path(i)));
  await Promise.all(paths.map(async (path) => {
    const response = await fetch(path);
    if (!response.ok) throw new Error(`cannot fetch ${path}: ${response.status}`);
    module.FS.writeFile(path, new Uint8Array(await response.arrayBuffer()));
  }));
  const status = module._web_start();
  if (status !== 0) throw new Error(`the show did not start (status ${status})`);
  const width = module._web_frame_width(), height = module._web_frame_height();
  return {
    width,
    height,
    frame_time: (k) => module._web_frame_time(k),
    first_frame: (time) => module._web_first_frame(time),
    warm_up: (time) => module._web_warm_up(time),
    // Stages of the GL layer to draw without (platform/web/gl_programs.h's bits).
    leave_out: (mask) => module._web_leave_out_stages(mask),
    draw: (time) => module._web_draw(time),
    // The frame read back: width x height x 3 bytes, top row first, and its hash.
    read: () => {
      const at = module._web_read_frame();
      return module.HEAPU8.slice(at, at + width * height * 3);
    },
    hash: () => module.UTF8ToString(module._web_frame_hash()),
    // The depth of a box of the frame, bottom row first, as glReadPixels gives it.
    depth: (x, y, w, h) => {
      const at = module._web_read_depth(x, y, w, h) >> 2;
      return Array.from(module.HEAPF32.subarray(at, at + w * h));
    },
  };
}

window.show_ready = start_show().then((show) => {
  window.show = show;
  const note = document.getElementById('note');
  if (new URLSearchParams(location.search).has('still')) {
    note.textContent = '';
    return show;
  }
  note.textContent = 'the show without its music';
  const patterns_per_second = 0.14479166666666665, begin = performance.now();
  const step = () => {
    const time = (performance.now() - begin) / 1000 * patterns_per_second;
    if (time > 54.5) return;
    show.draw(time);
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
  return show;
}).catch((error) => {
  document.getElementById('note').textContent = `the show cannot run here: ${error.message}`;
  throw error;
});
