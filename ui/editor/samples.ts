// A short, realistic piece of text in each language of the catalogue, keyed by language id.
// Used by the tokenizer tests and by the editor's demonstration page.

/** Sample text by language id, one for each of the 41 languages, each ending with a line break. */
export const samples: Readonly<Record<string, string>> = {
  plaintext: `Shopping list for the weekend

- apples, pears
- 2 litres of milk
Remember to call the garage before noon.
`,
  log: `2024-03-18 09:12:01.114 INFO  [main] server.Startup - Listening on port 8080
2024-03-18 09:12:03.502 DEBUG [pool-1] cache.Loader - Warmed 1284 entries in 311 ms
2024-03-18 09:13:44.020 WARN  [http-4] api.Orders - Slow request GET /orders?page=7 (2.4 s)
2024-03-18 09:15:10.877 ERROR [http-9] api.Payments - Charge failed: card declined (code 51)
2024-03-18 09:15:10.878 TRACE [http-9] api.Payments - Retrying in 500 ms
2024-03-18 09:20:00.000 FATAL [main] db.Pool - Connection lost; shutting down
`,
  markdown: `# Release notes

## Version 2.3

Install it with \`npm install orbit-cli\` and run **orbit init** in your project.
See the [migration guide](https://example.com/migrate) for *breaking* changes.

> Back up your configuration first.

1. Update the package
2. Run the migration

- Faster start-up
- New \`--dry-run\` flag

---

\`\`\`js
const orbit = require('orbit-cli');

orbit.start({ port: 3000 });
\`\`\`
`,
  rust: `use std::collections::HashMap;

/// Counts how often each word occurs.
fn word_counts(text: &str) -> HashMap<String, usize> {
    let mut counts = HashMap::new();
    for word in text.split_whitespace() {
        *counts.entry(word.to_lowercase()).or_insert(0) += 1;
    }
    counts
}

fn main() {
    let counts = word_counts("the quick brown fox jumps over the lazy dog");
    let limit: u32 = 0x1F;
    if let Some(n) = counts.get("the") {
        println!("'the' occurs {} times (limit {})", n, limit);
    }
}
`,
  javascript: `import { readFile } from 'node:fs/promises';

/* Loads the settings file and fills in defaults.
   Unknown keys are kept as they are. */
export async function loadSettings(path) {
  const text = await readFile(path, 'utf8');
  const settings = JSON.parse(text);
  return { timeout: 30_000, retries: 3, ...settings };
}

const greeting = \`Hello, \${process.env.USER ?? 'world'}!\`;
console.log(greeting, Math.max(1.5e3, 0xff));
`,
  typescript: `interface User {
  readonly id: number;
  name: string;
  email?: string;
}

type UserMap = Record<number, User>;

export class UserStore {
  private users: UserMap = {};

  add(user: User): void {
    this.users[user.id] = user;
  }

  find(id: number): User | undefined {
    return this.users[id] ?? undefined;
  }
}

const store = new UserStore();
store.add({ id: 1, name: 'Ada' });
`,
  jsx: `import React, { useState } from 'react';

export function Counter({ start = 0 }) {
  const [count, setCount] = useState(start);
  // Clicking the button adds one.
  return (
    <div className="counter">
      <p>Count: {count}</p>
      <button onClick={() => setCount(count + 1)}>Add</button>
    </div>
  );
}
`,
  tsx: `import { useEffect, useState } from 'react';

interface Props {
  url: string;
}

export function Status({ url }: Props) {
  const [online, setOnline] = useState<boolean | null>(null);
  useEffect(() => {
    fetch(url).then((r) => setOnline(r.ok)).catch(() => setOnline(false));
  }, [url]);
  return <span className={online ? 'up' : 'down'}>{String(online)}</span>;
}
`,
  json: `{
  "name": "orbit-cli",
  "version": "2.3.0",
  "private": false,
  "main": "dist/index.js",
  "engines": { "node": ">=18" },
  "keywords": ["cli", "deploy"],
  "timeout": 1.5e3,
  "homepage": null
}
`,
  jsonc: `{
  // Editor settings for this project
  "editor.tabSize": 2,
  "editor.wordWrap": "on",
  /* Files the explorer should hide */
  "files.exclude": {
    "**/node_modules": true,
    "dist": false
  }
}
`,
  html: `<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <title>Orbit status</title>
  <!-- The style sheet is served
       from the same folder -->
  <link rel="stylesheet" href="style.css">
</head>
<body>
  <h1 class="title">All systems normal</h1>
  <p>Last check: <time datetime="2024-03-18">today</time></p>
</body>
</html>
`,
  xml: `<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <!-- Build settings -->
  <modelVersion>4.0.0</modelVersion>
  <groupId>com.example</groupId>
  <artifactId>orbit</artifactId>
  <dependencies>
    <dependency scope='test'>
      <artifactId>junit</artifactId>
    </dependency>
  </dependencies>
</project>
`,
  css: `/* Layout of the status page */
:root {
  --accent: #3a7bd5;
}

body {
  margin: 0;
  font: 14px/1.5 "Segoe UI", sans-serif;
}

.title:hover {
  color: var(--accent);
  transform: scale(1.05);
}
`,
  scss: `$accent: #3a7bd5;
$radius: 4px;

// Buttons share one look
@mixin rounded($r: $radius) {
  border-radius: $r;
}

.button {
  @include rounded(6px);
  background: darken($accent, 10%);
  &:hover { background: $accent; }
}
`,
  less: `@accent: #3a7bd5;
@gap: 8px;

// Cards on the dashboard
.card {
  padding: @gap * 2;
  border: 1px solid fade(@accent, 40%);
  .title { font-weight: 600; }
}
`,
  python: `import json
from pathlib import Path


class Inventory:
    """Keeps stock counts
    and saves them as JSON."""

    def __init__(self, path: Path) -> None:
        self.path = path
        self.items: dict[str, int] = {}

    def add(self, name: str, count: int = 1) -> None:
        self.items[name] = self.items.get(name, 0) + count

    def save(self):
        self.path.write_text(json.dumps(self.items, indent=2))


if __name__ == "__main__":
    stock = Inventory(Path('stock.json'))
    stock.add("bolts", 250)
    print(f"{len(stock.items)} items", None, True)
`,
  c: `#include <stdio.h>
#include <stdlib.h>

/* Sums the numbers given on the command line. */
int main(int argc, char **argv)
{
    long total = 0;
    for (int i = 1; i < argc; i++) {
        total += strtol(argv[i], NULL, 10);
    }
    printf("total: %ld\\n", total);
    return total > 0 ? EXIT_SUCCESS : 1;
}
`,
  cpp: `#include <iostream>
#include <string>
#include <vector>

namespace geo {

struct Point {
    double x = 0.0, y = 0.0;
};

// Length of a polyline through the points.
double length(const std::vector<Point>& points) {
    double sum = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return sum;
}

}  // namespace geo

int main() {
    std::vector<geo::Point> path{{0, 0}, {3, 4}};
    std::cout << "length: " << geo::length(path) << std::endl;
    return 0;
}
`,
  csharp: `using System;
using System.Collections.Generic;

namespace Orbit.Billing
{
    public record Invoice(string Number, decimal Amount);

    public static class Totals
    {
        // Adds up the invoices of one customer.
        public static decimal Sum(IEnumerable<Invoice> invoices)
        {
            decimal total = 0m;
            foreach (var invoice in invoices)
            {
                total += invoice.Amount;
            }
            return total;
        }
    }
}
`,
  java: `package com.example.orbit;

import java.util.ArrayList;
import java.util.List;

/** A queue of jobs that runs them in order. */
public class JobQueue {
    private final List<Runnable> jobs = new ArrayList<>();

    public void add(Runnable job) {
        jobs.add(job);
    }

    public int runAll() {
        int count = 0;
        for (Runnable job : jobs) {
            job.run();
            count++;
        }
        return count;
    }
}
`,
  kotlin: `package com.example.orbit

data class Task(val title: String, val done: Boolean = false)

// Returns the titles of the open tasks.
fun openTitles(tasks: List<Task>): List<String> =
    tasks.filter { !it.done }.map { it.title }

fun main() {
    val tasks = listOf(Task("Write report"), Task("Send invoice", done = true))
    println(openTitles(tasks))
}
`,
  go: `package main

import (
	"fmt"
	"strings"
)

// Greeter builds greetings in one language.
type Greeter struct {
	Prefix string
}

func (g Greeter) Greet(name string) string {
	return fmt.Sprintf("%s, %s!", g.Prefix, strings.TrimSpace(name))
}

func main() {
	g := Greeter{Prefix: "Hello"}
	for i := 0; i < 3; i++ {
		fmt.Println(g.Greet("Gopher"), i)
	}
}
`,
  php: `<?php
declare(strict_types=1);

namespace App\\Http;

/* Answers the health check of the load balancer. */
final class HealthController
{
    public function __invoke(array $query): array
    {
        $status = $this->check() ? 'ok' : 'degraded';
        # Keep the answer small
        return ['status' => $status, 'time' => time()];
    }

    private function check(): bool
    {
        return true;
    }
}
`,
  ruby: `require 'json'

# Reads the orders and totals them by customer.
class OrderReport
  attr_reader :orders

  def initialize(path)
    @orders = JSON.parse(File.read(path))
  end

  def totals
    orders.group_by { |o| o['customer'] }
          .transform_values { |list| list.sum { |o| o['amount'] } }
  end
end

puts OrderReport.new('orders.json').totals if __FILE__ == $0
`,
  swift: `import Foundation

struct Temperature {
    let celsius: Double

    var fahrenheit: Double {
        return celsius * 9 / 5 + 32
    }
}

// Prints a small conversion table.
func printTable(from start: Int, to end: Int) {
    for value in stride(from: start, through: end, by: 10) {
        let t = Temperature(celsius: Double(value))
        print("\\(value) C = \\(t.fahrenheit) F")
    }
}

printTable(from: 0, to: 40)
`,
  sql: `-- Customers with their number of orders this year
SELECT c.id, c.name, COUNT(o.id) AS orders
FROM customers c
LEFT JOIN orders o ON o.customer_id = c.id
WHERE o.created_at >= '2024-01-01'
GROUP BY c.id, c.name
HAVING COUNT(o.id) > 3
ORDER BY orders DESC
LIMIT 20;

/* Archive old rows */
insert into orders_archive select * from orders where created_at < '2020-01-01';
`,
  shell: `#!/usr/bin/env bash
set -euo pipefail

# Backs up a folder into a dated archive.
src="\${1:-$HOME/projects}"
dest="/var/backups/$(date +%Y-%m-%d).tar.gz"

if [ ! -d "$src" ]; then
  echo "No such folder: $src" >&2
  exit 1
fi

tar -czf "$dest" -C "$src" .
echo 'Done:' $dest
`,
  powershell: `# Removes log files older than a number of days.
param(
    [string]$Path = "C:\\Logs",
    [int]$Days = 30
)

$limit = (Get-Date).AddDays(-$Days)
foreach ($file in Get-ChildItem -Path $Path -Filter *.log) {
    if ($file.LastWriteTime -lt $limit) {
        Remove-Item $file.FullName
        Write-Host "Removed $($file.Name)"
    }
}
`,
  lua: `--[[ Inventory helpers
     for the game's shop ]]
local Inventory = {}
Inventory.__index = Inventory

function Inventory.new()
  return setmetatable({ items = {} }, Inventory)
end

-- Adds a number of items
function Inventory:add(name, count)
  self.items[name] = (self.items[name] or 0) + (count or 1)
end

local bag = Inventory.new()
bag:add("potion", 3)
print(bag.items.potion, nil, true)
`,
  dart: `import 'dart:math';

class Circle {
  final double radius;
  const Circle(this.radius);

  double get area => pi * radius * radius;
}

// Prints the areas of a few circles.
void main() {
  final circles = [Circle(1), Circle(2.5)];
  for (final c in circles) {
    print('area: \${c.area.toStringAsFixed(2)}');
  }
}
`,
  perl: `#!/usr/bin/perl
use strict;
use warnings;

# Counts the lines of each file given.
my %count;
for my $file (@ARGV) {
    open(my $fh, '<', $file) or die "Cannot open $file: $!";
    $count{$file}++ while <$fh>;
    close($fh);
}
printf("%-20s %d\\n", $_, $count{$_}) for sort keys %count;
`,
  r: `# Summarises the monthly sales.
sales <- read.csv("sales.csv", stringsAsFactors = FALSE)
sales$month <- as.Date(sales$month)

totals <- aggregate(amount ~ region, data = sales, FUN = sum)
print(totals[order(-totals$amount), ])

plot(sales$month, sales$amount, type = "l", col = "steelblue")
`,
  yaml: `# Deployment of the web front end
name: web
replicas: 3
debug: no
image: "registry.example.com/web:2.3.1"
resources:
  memory: 512Mi
  cpu: 0.5
env:
  - name: LOG_LEVEL
    value: info
  - TZ=UTC
fallback: ~
`,
  toml: `# Build settings
[package]
name = "orbit"
version = "0.4.2"
edition = '2021'

[dependencies]
serde = { version = "1.0", features = ["derive"] }

[profile.release]
lto = true
opt-level = 3
`,
  ini: `; Settings of the mail client
[general]
name = Orbit Mail
check_interval=300
start_minimized=false

[server]
host="mail.example.com"
port=993
# Use TLS for everything
tls=yes
`,
  env: `# Local development settings
APP_ENV=development
APP_PORT=8080
export DATABASE_URL="postgres://app@localhost:5432/app"
DEBUG=true
SECRET_KEY=change-me
`,
  csv: `id,name,city,amount
1,Ada Lovelace,London,120.50
2,Alan Turing,Wilmslow,98.00
3,"Grace Hopper","New York",240.75
`,
  diff: `diff --git a/src/app.js b/src/app.js
index 3b18e51..a9c4d2f 100644
--- a/src/app.js
+++ b/src/app.js
@@ -1,5 +1,6 @@
 import { start } from './server.js';
-const port = 3000;
+const port = Number(process.env.PORT) || 3000;
+const host = '0.0.0.0';
 
 start(port);
`,
  batch: `@echo off
rem Copies the build output to the release folder.
setlocal
set SRC=%~dp0build
set DEST=C:\\Release\\%DATE:~-4%

if not exist "%DEST%" md "%DEST%"
:: Copy everything, quietly
xcopy "%SRC%" "%DEST%" /E /I /Q
echo Copied to %DEST%
endlocal
`,
  dockerfile: `# Build stage
FROM node:20-alpine AS build
WORKDIR /app
COPY package*.json ./
RUN npm ci
COPY . .
RUN npm run build

FROM nginx:1.25-alpine
COPY --from=build /app/dist /usr/share/nginx/html
ENV PORT=8080
EXPOSE $PORT
CMD ["nginx", "-g", "daemon off;"]
`,
  makefile: `# Builds the command-line tool.
CC ?= cc
CFLAGS := -O2 -Wall
SOURCES := $(wildcard src/*.c)
OBJECTS := $(patsubst src/%.c,build/%.o,$(SOURCES))

orbit: $(OBJECTS)
	$(CC) $(CFLAGS) -o $@ $^

build/%.o: src/%.c
	@mkdir -p build
	$(CC) $(CFLAGS) -c $< -o $@

.PHONY: clean
clean:
	rm -rf build orbit
`,
};
