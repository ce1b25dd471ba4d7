# shellcheck shell=bash
# Bash completion for glenvor-build: its options, files for SOURCE and for
# the options that take a file, folders for --output-dir. Installed where
# bash-completion loads it on demand (share/bash-completion/completions).

_glenvor_build() {
  local cur prev words cword split
  _init_completion -s || return

  # After "--" every word is a SOURCE.
  local i
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} == -- ]]; then
      _filedir
      return
    fi
  done

  case $prev in
    --settings | --style | --template | -o | --output)
      _filedir
      return
      ;;
    --output-dir)
      _filedir -d
      return
      ;;
    --browser)
      compopt -o filenames
      mapfile -t COMPREPLY < <(compgen -c -- "$cur")
      return
      ;;
    --auto | --tab-colour | --slide-colour | --port)
      return
      ;;
    --pdf)
      # Only --pdf=FILE names a file: a word after a plain --pdf is a SOURCE.
      if $split; then
        _filedir
        return
      fi
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--show-all --no-show-all --auto --no-auto
      --tab-colour --slide-colour --settings --style --template --output -o
      --output-dir --embed --watch --serve --port --no-open --open --pdf --pdf= --browser
      --quiet -q --version
      --help -h --' -- "$cur")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _glenvor_build glenvor-build
