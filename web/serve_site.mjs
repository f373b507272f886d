// Serves the web build's site folder on 127.0.0.1 for trying the page in a browser on this
// machine (bash build.sh serve): node serve-site.mjs [PORT] [SITE], port 8000 and the "site"
// folder beside this script by default. Any static web server does as well.
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './web-render.mjs';

const port = Number(process.argv[2] || 8000);
const site = process.argv[3] || join(dirname(fileURLToPath(import.meta.url)), 'site');
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve-site: not a port: ${process.argv[2]}`);
  process.exit(2);
}
serve(site, port).then((server) => {
  console.log(`serving ${site} at http://127.0.0.1:${server.address().port}/ (Ctrl+C ends it)`);
}, (error) => {
  console.error(`serve-site: cannot serve on 127.0.0.1:${port}: ${error.message}`);
  process.exit(1);
});
